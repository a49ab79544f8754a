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
QVariant setting(const QString& key)
{
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString file = folder + u"/Melvaro2/Melvaro2.conf"_s;
        if (!QFileInfo::exists(file))
            continue;
        const QSettings settings(file, QSettings::IniFormat);
        if (settings.contains(key))
            return settings.value(key);
    }
    return {};
}

}

ResultsOptions readOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Rechtschreibübungen für Schülerinnen und Schüler."_s);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption results(u"results"_s,
        u"Ergebnisse (ergebnisse.csv, statements.jsonl, Urkunden als PDF) in <Ordner> ablegen."_s,
        u"Ordner"_s);
    parser.addOption(results);
    const QCommandLineOption store(u"lrs"_s,
        u"Jede Aussage (xAPI) auch an den Lernstand-Speicher unter <URL> senden; Schlüssel und Geheimnis stehen in den Einstellungen."_s,
        u"URL"_s);
    parser.addOption(store);
    parser.process(arguments);

    ResultsOptions options;
    options.resultsFolder
        = parser.isSet(results) ? parser.value(results) : setting(u"results/folder"_s).toString();
    options.store = {
        .endpoint = parser.isSet(store) ? parser.value(store) : setting(u"lrs/endpoint"_s).toString(),
        .username = setting(u"lrs/username"_s).toString(),
        .password = setting(u"lrs/password"_s).toString(),
        .allowInsecure = setting(u"lrs/allowInsecure"_s).toBool(),
    };
    if (!options.resultsFolder.isEmpty())
        options.resultsFolder = QDir(options.resultsFolder).absolutePath();
    return options;
}
