// SPDX-License-Identifier: GPL-3.0-or-later
// A settings file as an administrator writes it in an editor: [section]
// lines, key=value lines, remarks after ; or # at a line's start. A value is
// the text after the first =, whole and without the spaces at its ends: a
// comma, a ; or a backslash in it is part of it (Qt's own INI reading would
// take "Klasse 5a, 5b" for a list and \\server\home$ for escapes). A value
// in double quotes is the text inside them, where \" is a quote and \\ a
// backslash, as Qt's settings write a value with a comma.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// A key as the settings hold it: "section/key", on Windows in one case,
// since its registry and its INI files do not tell cases apart.
QString settingsKey(const QString& key);

struct SettingsFile {
    // Keys as settingsKey() makes them; a key given twice keeps its last
    // value.
    QHash<QString, QString> values;
    // A key given more than once, with the line of the value that holds.
    QHash<QString, int> repeated;
};

SettingsFile readSettingsFile(const QByteArray& bytes);
