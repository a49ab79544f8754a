// SPDX-License-Identifier: GPL-3.0-or-later
// The results of a run in a folder a teacher collects: its row in the
// class's table, its statements as they happen, and the certificate as a
// PDF. A folder that cannot be written is told once, in words for the
// pupil, and the run goes on.
#pragma once

#include "Files.h"

#include <QDir>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

class Printer;
class Session;

class ResultsFolder {
public:
    explicit ResultsFolder(const QString& folder);

    // The run's row in the table, in place of the one it had.
    void writeRow(const Session& session);
    void append(const QJsonObject& statement);

    // Draws the certificate's page into a PDF in the folder, named after
    // the pupil and the date; returns its path, or nothing when it could
    // not be written.
    std::optional<QString> keepCertificate(
        const QString& name, const QString& date, const std::function<void(Printer&)>& draw);

    // Told of the first failure to write, with the text of the box.
    std::function<void(const QString&)> failed;

private:
    void report(const std::optional<Files::Failure>& failure);

    QDir dir;
    bool told = false;
};
