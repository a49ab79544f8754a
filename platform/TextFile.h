// SPDX-License-Identifier: GPL-3.0-or-later
// A small text file that a teacher wrote (an exercise set), read whole.
// Why it cannot be read is said in the program's own German words, for the
// common reasons, where Qt's errorString() gives the system's English.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <optional>

namespace TextFile {

// A full German sentence ("Die Datei gibt es nicht."), or nothing when
// `path` names a plain file this user may read, as it looks now.
std::optional<QString> whyUnreadable(const QString& path);

struct Read {
    QByteArray bytes = {};
    std::optional<QString> failure = {}; // as whyUnreadable() says it
    // More than the most: no bytes and no failure, the reader says why in
    // its own words.
    bool tooLarge = false;
};
// The whole file when it holds at most `most` bytes, read for at most
// `time`. Read as System::readRegularFile reads it, with a link followed (a
// teacher may link a set): a pipe, a device or a folder under the name,
// also one put there a moment before, is never waited for nor read.
Read readAtMost(const QString& path, qsizetype most, std::chrono::milliseconds time);

}
