// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings files from the user's to the machine's (on Linux
// $XDG_CONFIG_HOME, then each of $XDG_CONFIG_DIRS, by default
// ~/.config and /etc/xdg); a value is taken from the first file that has
// it. A file that does not exist is not read.
QString setting(const QString& key)
{
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString file = folder + u"/Melvaro2/Melvaro2.conf"_s;
        if (!QFileInfo::exists(file))
            continue;
        const QSettings settings(file, QSettings::IniFormat);
        if (settings.contains(key))
            return settings.value(key).toString();
    }
    return {};
}

}

Options readOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Rechtschreibübungen für Schülerinnen und Schüler."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption results(u"results"_s,
        u"Ergebnisse (ergebnisse.csv, statements.jsonl, Urkunden als PDF) in <Ordner> ablegen."_s,
        u"Ordner"_s);
    parser.addOption(results);
    parser.process(arguments);

    Options options;
    options.resultsFolder = parser.isSet(results) ? parser.value(results) : setting(u"results/folder"_s);
    if (!options.resultsFolder.isEmpty())
        options.resultsFolder = QDir(options.resultsFolder).absolutePath();
    return options;
}
