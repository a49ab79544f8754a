// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's German dictionary (hunspell-de-de), read through libhunspell,
// for the teacher's checker: whether a word is spelled as the dictionary
// has it. The library lives in a module of its own (see Modules.h) and the
// dictionary's files are opened only by open(), so a pupil's run never maps
// either; only the checker asks for it.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <variant>

class GermanDictionary {
public:
    // The dictionary's .aff and .dic, beside each other, without their
    // endings: where Debian puts them, or on Windows in the program's own
    // folder, where the program ships them. Inline: the module asks too.
    static QString files()
    {
#ifdef Q_OS_WIN
        return QCoreApplication::applicationDirPath() + QStringLiteral("/de_DE");
#else
        return QStringLiteral("/usr/share/hunspell/de_DE");
#endif
    }

    virtual ~GermanDictionary() = default;

    // Whether `word` (one word, no spaces) is in the dictionary as written,
    // its capitals included.
    virtual bool knows(const QString& word) const = 0;

    // What opening it gave: the dictionary, or none at all because this
    // build has no dictionary module, or none with a
    // German reason why its files could not be read.
    struct NoModule { };
    using Opened = std::variant<std::unique_ptr<GermanDictionary>, NoModule, QString>;
    static Opened open();
};
