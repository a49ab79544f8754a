// SPDX-License-Identifier: GPL-3.0-or-later
// Debian's German dictionary (hunspell-de-de), read through libhunspell,
// for the teacher's checker: whether a word is spelled as the dictionary
// has it. The library lives in a module of its own (see Modules.h) and the
// dictionary's files are opened only by open(), so a pupil's run never maps
// either; only the checker asks for it.
#pragma once

#include <QString>
#include <memory>
#include <variant>

class GermanDictionary {
public:
    // Where Debian puts the dictionary: the .aff and .dic beside each other.
    static constexpr const char* Files = "/usr/share/hunspell/de_DE";

    virtual ~GermanDictionary() = default;

    // Whether `word` (one word, no spaces) is in the dictionary as written,
    // its capitals included.
    virtual bool knows(const QString& word) const = 0;

    // What opening it gave: the dictionary, or none at all because this
    // build has no dictionary module (the Windows build), or none with a
    // German reason why its files could not be read.
    struct NoModule { };
    using Opened = std::variant<std::unique_ptr<GermanDictionary>, NoModule, QString>;
    static Opened open();
};
