// SPDX-License-Identifier: GPL-3.0-or-later
// A small text file that a teacher wrote (an exercise set), read whole.
// Why it cannot be read is said in the program's own German words, for the
// common reasons, where Qt's errorString() gives the system's English.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace TextFile {

// A full German sentence ("Die Datei gibt es nicht."), or nothing when
// `path` names a plain file this user may read. A folder, a device or a
// pipe is never opened, so reading cannot hang on one.
std::optional<QString> whyUnreadable(const QString& path);

struct Read {
    QByteArray bytes = {};
    std::optional<QString> failure = {}; // as whyUnreadable() says it
};
// At most `most` bytes from the start of the file.
Read readAtMost(const QString& path, qsizetype most);

}
