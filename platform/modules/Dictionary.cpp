// SPDX-License-Identifier: GPL-3.0-or-later
// The dictionary module: GermanDictionary through libhunspell. Its one
// export is the entry point Modules.h names.
#include "platform/GermanDictionary.h"

#include <hunspell/hunspell.hxx>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace {

class Hunspelled final : public GermanDictionary {
public:
    Hunspelled()
        : hunspell(path(u".aff"_s).constData(), path(u".dic"_s).constData())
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
    // Hunspell opens its files by their narrow name: on Windows in the
    // system's code page (German Windows' covers the umlauts of a folder's
    // name), elsewhere in the file system's encoding.
    static QByteArray path(const QString& ending)
    {
        const QString file = QDir::toNativeSeparators(files() + ending);
#ifdef Q_OS_WIN
        return file.toLocal8Bit();
#else
        return QFile::encodeName(file);
#endif
    }

    // spell() keeps no state a caller sees, but is not declared const.
    mutable Hunspell hunspell;
};

}

extern "C" Q_DECL_EXPORT GermanDictionary* melvaro2_module_entry()
{
    auto dictionary = std::make_unique<Hunspelled>();
    return dictionary->loaded() ? dictionary.release() : nullptr;
}
