// SPDX-License-Identifier: GPL-3.0-or-later
// The command line as the program reads it. On Linux a file name is bytes,
// not always UTF-8 (a folder named on a Latin-1 system, or copied from one),
// and Qt decodes every argument as UTF-8: such a name would come back with
// a replacement character and name nothing. An argument (or the value of
// an --option=value) in bytes that are not UTF-8 and that names something
// is opened without reading it (O_PATH) and given as /proc/self/fd/N, which
// reaches it whatever its name; it is shown as Latin-1 reads it.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

struct Arguments {
    QStringList list;
    // The name to show for a /proc/self/fd/N path.
    QHash<QString, QString> shown;

    // The text with each such path as it is to be shown.
    QString shownIn(QString text) const;
};

Arguments readArguments(int argc, char* argv[]);
