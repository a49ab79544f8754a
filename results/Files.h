// SPDX-License-Identifier: GPL-3.0-or-later
// Writing into a folder that many programs share at once (a class's shared
// folder, one server for a room of pupils): every change is made under a
// lock file beside the file, and a file is either whole or as it was.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <functional>
#include <optional>

namespace Files {

// Why a write failed, in words for the error box.
struct Failure {
    QString reason;
};

// Appends `line` (ending in a line break) to the file. A line left
// unfinished by a program killed while writing is cut away first, so every
// line of the file is whole. `start` is written first into a new or empty
// file.
std::optional<Failure> appendLine(
    const QDir& folder, const QString& fileName, const QByteArray& line, const QByteArray& start = {});

// Gives the file new contents made from its present ones (empty when it
// does not exist yet), through a temporary file that then takes its name.
std::optional<Failure> rewrite(
    const QDir& folder, const QString& fileName, const std::function<QByteArray(const QByteArray&)>& change);

// Writes a new file under a name not taken yet: `name(1)`, else `name(2)`,
// ... The content is written by `write` into the device; returns the path,
// or the failure.
struct Written {
    QString path;
    std::optional<Failure> failure;
};
Written writeNew(const QDir& folder, const std::function<QString(int)>& name,
    const std::function<void(QIODevice&)>& write);

}
