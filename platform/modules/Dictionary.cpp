// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary module: GermanDictionary through libhunspell. Its one
// export is the entry point Modules.h names.
#include "platform/GermanDictionary.h"

#include <hunspell/hunspell.hxx>

#include <QByteArray>
#include <string>

namespace {

class Hunspelled final : public GermanDictionary {
public:
    Hunspelled()
        : hunspell((QByteArray(Files) + ".aff").constData(), (QByteArray(Files) + ".dic").constData())
    {
    }

    bool knows(const QString& word) const override
    {
        // Debian's German dictionary is in UTF-8 ("SET UTF-8").
        return hunspell.spell(word.toStdString());
    }

    // Hunspell says nothing when its files could not be read; a dictionary
    // that knows not even the commonest word has none.
    bool loaded() const { return hunspell.spell(std::string("und")); }

private:
    // spell() keeps no state a caller sees, but is not declared const.
    mutable Hunspell hunspell;
};

}

extern "C" Q_DECL_EXPORT GermanDictionary* melvaro2_module_entry()
{
    auto dictionary = std::make_unique<Hunspelled>();
    return dictionary->loaded() ? dictionary.release() : nullptr;
}
