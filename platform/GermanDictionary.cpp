// SPDX-License-Identifier: GPL-3.0-or-later
#include "GermanDictionary.h"

#include "Modules.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

// Opens the German dictionary, or says in German why there is none. A build without the module
// answers NoModule; otherwise both files are checked first, and only then is the module asked to
// make the dictionary.
GermanDictionary::Opened GermanDictionary::open()
{
#if !defined(MELVARO_HAVE_DICTIONARY)
    return NoModule {};
#else
    // Hunspell reads a missing or unreadable file as an empty dictionary and
    // would then reject every word.
    for (const QString& ending : {u".aff"_s, u".dic"_s}) {
        const QFileInfo file(files() + ending);
#ifdef Q_OS_WIN
        const QString from = u"es gehört in den Ordner des Programms"_s;
#else
        const QString from = u"Debians Paket hunspell-de-de"_s;
#endif
        if (!file.isFile() || !file.isReadable())
            return u"Kein Wörterbuch: %1 fehlt (%2)"_s.arg(QDir::toNativeSeparators(file.filePath()), from);
    }
    std::variant<std::unique_ptr<GermanDictionary>, QString> made
        = Modules::make<GermanDictionary>(u"dictionary"_s);
    if (QString* failure = std::get_if<QString>(&made))
        return u"Kein Wörterbuch: "_s + *failure;
    // The text alternative has already returned, so this std::get cannot throw. A null pointer is
    // possible without a failure text; it falls through to the last reason, which names the .dic
    // file.
    if (auto& dictionary = std::get<std::unique_ptr<GermanDictionary>>(made))
        return std::move(dictionary);
    return u"Kein Wörterbuch: %1 ließ sich nicht lesen"_s.arg(QDir::toNativeSeparators(files() + u".dic"_s));
#endif
}
