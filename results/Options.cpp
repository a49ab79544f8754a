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
        // The first file that has the key decides, even with an empty value: an empty
        // results/folder in the user's file hides the machine's folder, and no results are kept.
        if (settings.contains(key))
            return settings.value(key);
    }
    // An invalid QVariant reads as an empty string or as false, so a setting found nowhere counts
    // as off.
    return {};
}

// The program's options, and Qt's own (hidden), which the application
// object takes away only once it exists: the modes without a display read
// the command line before.
struct Parser {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // two after it already call the parser.
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption results {u"results"_s,
        u"Ergebnisse (je Lauf eigene Dateien, Urkunden als PDF) in <Ordner> ablegen."_s, u"Ordner"_s};
    QCommandLineOption store {u"lrs"_s,
        u"Jede Aussage (xAPI) auch an den Lernstand-Speicher unter <URL> senden; Schlüssel und Geheimnis stehen in den Einstellungen."_s,
        u"URL"_s};
    QCommandLineOption classTable {u"auswertung"_s,
        u"Die Läufe in <Ordner> (auch in Unterordnern) zur Tabelle ergebnisse.csv und zur Klassenübersicht.pdf zusammenfassen und beenden; braucht keinen Bildschirm."_s,
        u"Ordner"_s};
    QCommandLineOption checkSet {u"pruefen"_s,
        u"Die Übungsdatei <Datei> prüfen: jeden Fehler mit seiner Zeile nennen, sonst eine Übersicht; braucht keinen Bildschirm."_s,
        u"Datei"_s};
    QCommandLineOption classTableWindow {u"auswertung-fenster"_s,
        u"Einen Ordner mit Läufen wählen, die Tabelle und die Klassenübersicht schreiben und die Übersicht zeigen."_s};

    Parser()
    {
        parser.setApplicationDescription(u"Rechtschreibübungen für Schülerinnen und Schüler."_s);
        // Qt's own options are usually written with one dash. Without this mode, -platform would
        // be read as a row of one-letter options and refused as unknown.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(results);
        parser.addOption(store);
        parser.addOption(classTable);
        parser.addOption(classTableWindow);
        parser.addOption(checkSet);
        // These take a value, so each needs a value name, here just "x": in "-platform offscreen"
        // the second word then belongs to the option and is not left over as a positional
        // argument.
        for (const QString& name : {u"platform"_s, u"platformpluginpath"_s, u"platformtheme"_s, u"plugin"_s,
                 u"qwindowgeometry"_s, u"qwindowicon"_s, u"qwindowtitle"_s, u"display"_s, u"geometry"_s,
                 u"style"_s, u"stylesheet"_s, u"session"_s})
            hide(QCommandLineOption(name, {}, u"x"_s));
        for (const QString& name : {u"reverse"_s, u"widgetcount"_s, u"nograb"_s, u"dograb"_s, u"sync"_s})
            hide(QCommandLineOption(name));
    }

    // The parser keeps its own copy of the option, so the flag has to be set before the option is
    // added.
    void hide(QCommandLineOption option)
    {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
};

QString homeOf()
{
    return QDir::homePath();
}

QString userName()
{
    for (const char* variable : {"USER", "USERNAME", "LOGNAME"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return name;
    }
    // With none of the variables set, the last part of the home path serves: /home/pupil7 gives
    // pupil7.
    return QDir(homeOf()).dirName();
}

// Compares cleaned paths as text, so `folder` must be absolute. The added slash keeps
// /home/pupil70 from counting as inside /home/pupil7.
bool insideHome(const QString& folder)
{
    const QString home = QDir::cleanPath(homeOf());
    const QString cleaned = QDir::cleanPath(folder);
    return cleaned == home || cleaned.startsWith(home + u'/');
}

}

// Uses parse(), which returns on a mistake where process() would end the program, so the caller
// gets the text to show. When several modes are given, the order of the checks decides:
// --auswertung A with --pruefen B yields the class table of A.
CommandLine readCommandLine(const QStringList& arguments)
{
    Parser p;
    if (!p.parser.parse(arguments))
        return {CommandLine::Mode::Mistake, p.parser.errorText()};
    if (p.parser.isSet(p.help))
        return {CommandLine::Mode::Help, p.parser.helpText()};
    if (p.parser.isSet(p.version))
        return {CommandLine::Mode::Version,
            QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n'};
    if (p.parser.isSet(p.classTable))
        return {CommandLine::Mode::ClassTable, {}, p.parser.value(p.classTable)};
    if (p.parser.isSet(p.checkSet))
        return {.mode = CommandLine::Mode::CheckSet, .setFile = p.parser.value(p.checkSet)};
    if (p.parser.isSet(p.classTableWindow))
        return {CommandLine::Mode::ClassTableWindow};
    return {};
}

ResultsOptions readOptions(const QStringList& arguments)
{
    Parser p;
    p.parser.process(arguments);

    ResultsOptions options;
    // Asks whether the option was given, not whether it has a value: --results "" overrides the
    // settings and turns keeping results off for this start.
    const QString folder
        = p.parser.isSet(p.results) ? p.parser.value(p.results) : setting(u"results/folder"_s).toString();
    if (!folder.isEmpty()) {
        // Variables are expanded first, then a relative path is resolved against the current
        // directory; insideHome needs the finished absolute path.
        options.resultsFolder = QDir(expandedFolder(folder)).absolutePath();
        options.makeResultsFolder = insideHome(options.resultsFolder);
    }
    const QString endpoint = setting(u"lrs/endpoint"_s).toString();
    options.store = {
        .endpoint = p.parser.isSet(p.store) ? p.parser.value(p.store) : endpoint,
        .allowInsecure = setting(u"lrs/allowInsecure"_s).toBool(),
    };
    // The key is the settings' store's: an endpoint named on the command
    // line, which any user of the machine may write, never gets it.
    if (options.store.endpoint == endpoint) {
        // The endpoints were compared letter by letter: --lrs naming the settings' endpoint
        // exactly keeps the key, while one differing only by a final slash goes without it.
        options.store.username = setting(u"lrs/username"_s).toString();
        options.store.password = setting(u"lrs/password"_s).toString();
    }
    return options;
}

// Lets one machine-wide setting serve every user: /srv/klasse/$USER becomes /srv/klasse/pupil7. A
// tilde counts only at the start, alone or before a slash, so ~other/x stays as it is.
QString expandedFolder(const QString& setting)
{
    QString folder = setting;
    if (folder == u"~"_s || folder.startsWith(u"~/"_s))
        folder.replace(0, 1, homeOf());
    const struct {
        QString name;
        QString value;
    } variables[]
        = { {u"${HOME}"_s, homeOf()},
              {u"$HOME"_s, homeOf()},
              {u"${USER}"_s, userName()},
              {u"$USER"_s, userName()},
#if defined(Q_OS_WIN)
              {u"%USERPROFILE%"_s, homeOf()},
              {u"%USERNAME%"_s, userName()},
#endif
          };
    // Plain text replacement of every occurrence, anywhere in the path; variables not in the table
    // stay as written.
    for (const auto& [name, value] : variables)
        folder.replace(name, value);
    return folder;
}
