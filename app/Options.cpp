// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include "SettingsFile.h"
#include "platform/System.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Says on standard error what an administrator should know; never a value,
// which may be a secret.
void say(const QString& text)
{
    qWarning().noquote() << u"Melvaro2: "_s + text;
}

// The settings of one level, by key, as their file holds them.
struct Settings {
    QString path;
    QHash<QString, QString> values = {};
    QHash<QString, int> repeated = {};

    bool contains(const QString& key) const { return values.contains(settingsKey(key)); }

    // The key's value; one given twice is said when it is first used.
    QVariant value(const QString& key) const
    {
        if (const auto line = repeated.constFind(settingsKey(key));
            line != repeated.cend() && !said.contains(key)) {
            said.insert(key);
            say(u"%1 steht in „%2“ mehr als einmal; es gilt der Wert aus Zeile %3."_s.arg(
                key, path, QString::number(*line)));
        }
        return values.value(settingsKey(key));
    }

    mutable QSet<QString> said = {};
};

// A settings file as it is written (app/SettingsFile.h); one that cannot
// be read is said and holds nothing.
Settings readSettings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(u"„%1“ kann nicht gelesen werden: %2"_s.arg(path, file.errorString()));
        return {path};
    }
    SettingsFile read = readSettingsFile(file.readAll());
    return {path, std::move(read.values), std::move(read.repeated)};
}

// The administrator's policies, which win over every other level: a
// registry key or a file (platform/System.h). Only read: a missing one is
// not opened.
std::optional<Settings> readPolicies(const System::SettingsLocations& locations)
{
    if (!locations.policyKey.isEmpty()) {
        std::optional<QHash<QString, QString>> values
            = System::registryValues(System::RegistryHive::LocalMachine, locations.policyKey);
        if (!values)
            return std::nullopt;
        Settings policies {u"HKEY_LOCAL_MACHINE\\"_s + locations.policyKey};
        for (auto value = values->cbegin(); value != values->cend(); ++value)
            policies.values.insert(settingsKey(value.key()), value.value());
        return policies;
    }
    if (locations.policyFile.isEmpty() || !QFileInfo::exists(locations.policyFile))
        return std::nullopt;
    return readSettings(locations.policyFile);
}

// Whether two values of a setting mean the same.
using Same = bool (*)(const QVariant&, const QVariant&);

bool sameText(const QVariant& one, const QVariant& other)
{
    return one.toString() == other.toString();
}

// The registry holds a flag as a number, a file as a word.
bool sameFlag(const QVariant& one, const QVariant& other)
{
    return one.toBool() == other.toBool();
}

bool sameFolder(const QVariant& one, const QVariant& other)
{
    const auto absolute
        = [](const QVariant& folder) { return QDir(expandedFolder(folder.toString())).absolutePath(); };
    return absolute(one) == absolute(other);
}

// The levels a setting comes from, highest first: the administrator's
// policy, then the settings files from the user's to the machine's. A file
// that does not exist is not read.
class Levels {
public:
    explicit Levels(const System::SettingsLocations& locations)
        : policies(readPolicies(locations))
    {
        for (const QString& path : locations.files) {
            if (QFileInfo::exists(path))
                files.push_back({readSettings(path), path == locations.usersFile});
        }
    }

    // The policy's value, invalid where it sets none.
    QVariant policy(const QString& key) const
    {
        return policies && policies->contains(key) ? policies->value(key) : QVariant();
    }

    // The value of the highest level that has the key. A file that names
    // another value than a policy is said to lose.
    QVariant value(const QString& key, Same same = sameText) const
    {
        const QVariant locked = policy(key);
        for (const File& file : files) {
            if (!file.settings.contains(key))
                continue;
            const QVariant value = file.settings.value(key);
            if (!locked.isValid())
                return value;
            if (!same(value, locked))
                say(u"%1 ist durch eine Richtlinie festgelegt; der Wert in „%2“ wird nicht beachtet."_s.arg(
                    key, file.settings.path));
        }
        return locked;
    }

    // The same without the user's own file, which is said to lose where it
    // names another value: for what goes with something a policy sets.
    QVariant valueBeyondTheUser(const QString& key, const QString& lockedBy, Same same = sameText) const
    {
        if (policy(key).isValid())
            return value(key, same);
        QVariant chosen;
        const File* users = nullptr;
        for (const File& file : files) {
            if (file.users)
                users = &file;
            else if (!chosen.isValid() && file.settings.contains(key))
                chosen = file.settings.value(key);
        }
        if (users && users->settings.contains(key) && !same(users->settings.value(key), chosen))
            say(u"%1 in „%2“ wird nicht beachtet, weil %3 durch eine Richtlinie festgelegt ist."_s.arg(
                key, users->settings.path, lockedBy));
        return chosen;
    }

    // A value given on the command line wins over the files but not over a
    // policy: naming another value than the policy's is said and ignored.
    QString overridden(const QString& key, const QString& option, const QString& given, Same same) const
    {
        const QVariant locked = policy(key);
        if (!locked.isValid())
            return given;
        if (!same(given, locked))
            say(u"%1 ist durch eine Richtlinie festgelegt; %2 wird nicht beachtet."_s.arg(key, option));
        return locked.toString();
    }

    struct File {
        Settings settings;
        bool users; // the user's own file, which the user may write
    };
    const std::optional<Settings>& policySettings() const { return policies; }
    const std::vector<File>& settingsFiles() const { return files; }

private:
    std::optional<Settings> policies;
    std::vector<File> files;
};

// Accommodations: sections [nachteilsausgleich] and
// [nachteilsausgleich-NAME] of the policy, each naming the accounts
// (konten=) or groups (gruppen=) it is for and what it gives.
const QString AccommodationSection = u"nachteilsausgleich"_s;
// The options a pupil might try them with, which are said and ignored.
constexpr const char16_t* AccommodationOptions[]
    = {u"nachteilsausgleich", u"zeitzuschlag", u"note", u"vorlesen"};

// The section of a key ("section/name") where it gives accommodations.
std::optional<QString> accommodationSection(const QString& key)
{
    const qsizetype slash = key.lastIndexOf(u'/');
    const QString section = key.left(std::max<qsizetype>(slash, 0));
    if (slash > 0
        && (section.compare(AccommodationSection, Qt::CaseInsensitive) == 0
            || (section.size() > AccommodationSection.size() + 1
                && section.startsWith(AccommodationSection + u'-', Qt::CaseInsensitive))))
        return section;
    return std::nullopt;
}

// Accounts or groups as a policy lists them: between commas or semicolons
// (the registry joins a list's items with ", "), without the blanks around.
QStringList namesOf(const QString& value)
{
    QStringList names;
    for (const QString& name : value.split(QRegularExpression(u"[,;]"_s), Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    }
    return names;
}

// Whether a name of the policy's is one of the account's; Windows does
// not tell the cases of names apart.
bool named(const QStringList& names, const QStringList& ones)
{
#if defined(Q_OS_WIN)
    constexpr Qt::CaseSensitivity cases = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity cases = Qt::CaseSensitive;
#endif
    return std::ranges::any_of(names, [&](const QString& name) { return ones.contains(name, cases); });
}

// A time allowance as written, "1.5", "1,5" or "2", in hundredths; none
// where it is no number from 1 to 10 with at most two decimals.
std::optional<std::int32_t> allowanceOf(const QString& text)
{
    static const QRegularExpression form(u"^([0-9]{1,2})(?:[.,]([0-9]{1,2}))?$"_s);
    const QRegularExpressionMatch match = form.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    const std::int32_t hundredths
        = match.captured(1).toInt() * 100 + match.captured(2).leftJustified(2, u'0').toInt();
    if (hundredths < LeastTimeAllowance || hundredths > MostTimeAllowance)
        return std::nullopt;
    return hundredths;
}

// "an" or "aus", and true or false as Qt writes them, 1 or 0 as Group
// Policy does.
std::optional<bool> switchOf(const QString& text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"an"_s || word == u"true"_s || word == u"1"_s)
        return true;
    if (word == u"aus"_s || word == u"false"_s || word == u"0"_s)
        return false;
    return std::nullopt;
}

bool sameSwitch(const QVariant& one, const QVariant& other)
{
    return switchOf(one.toString()) == switchOf(other.toString());
}

// What the sections of one policy give the account, and what in them is
// wrong, said whoever plays: the administrator is to learn of it. A user
// policy (Windows: the one a GPO gives a user) is for its user: a section
// there that names no accounts or groups applies.
class AccommodationPolicy {
public:
    AccommodationPolicy(const Settings& policy, bool usersOwn)
        : policy(policy)
        , usersOwn(usersOwn)
    {
        for (auto value = policy.values.cbegin(); value != policy.values.cend(); ++value) {
            if (const std::optional<QString> section = accommodationSection(value.key()))
                sections[*section] << value.key();
        }
    }

    bool empty() const { return sections.empty(); }

    // The accommodations of every section for the account, together: the
    // largest time allowance, no grade where one says so, reading aloud
    // where one gives it.
    void giveTo(const System::Account& account, Accommodations& given) const
    {
        for (const auto& [section, keys] : sections) {
            std::optional<Accommodations> gives = read(section, keys, account);
            if (!gives)
                continue;
            given.timeAllowance = std::max(given.timeAllowance, gives->timeAllowance);
            given.graded = given.graded && gives->graded;
            given.readAloud = given.readAloud || gives->readAloud;
        }
    }

private:
    // What the section gives, where it is the account's.
    std::optional<Accommodations> read(
        const QString& section, const QStringList& keys, const System::Account& account) const
    {
        Accommodations gives;
        bool names = false;
        bool forTheAccount = false;
        for (const QString& key : keys) {
            const QString name = key.mid(section.size() + 1);
            const QString value = policy.value(key).toString();
            const auto wrong = [&](const QString& why) {
                say(u"%1 in „%2“ %3 und wird nicht beachtet."_s.arg(key, policy.path, why));
            };
            if (name == settingsKey(u"konten"_s)) {
                names = true;
                forTheAccount = forTheAccount || named(namesOf(value), {account.login});
            } else if (name == settingsKey(u"gruppen"_s)) {
                names = true;
                forTheAccount = forTheAccount || named(namesOf(value), account.groups);
            } else if (name == settingsKey(u"zeitzuschlag"_s)) {
                if (const std::optional<std::int32_t> allowance = allowanceOf(value))
                    gives.timeAllowance = *allowance;
                else
                    wrong(u"ist keine Zahl von 1 bis 10 mit höchstens zwei Nachkommastellen (etwa 1,5)"_s);
            } else if (name == settingsKey(u"note"_s) || name == settingsKey(u"vorlesen"_s)) {
                const std::optional<bool> on = switchOf(value);
                if (!on)
                    wrong(u"ist weder „an“ noch „aus“"_s);
                else if (name == settingsKey(u"note"_s))
                    gives.graded = *on;
                else
                    gives.readAloud = *on;
            } else {
                wrong(u"ist diesem Programm unbekannt"_s);
            }
        }
        if (!names && !usersOwn) {
            say(u"[%1] in „%2“ nennt weder konten noch gruppen und gilt für niemanden."_s.arg(
                section, policy.path));
            return std::nullopt;
        }
        if (names ? !forTheAccount : !usersOwn)
            return std::nullopt;
        return gives;
    }

    const Settings& policy;
    bool usersOwn;
    std::map<QString, QStringList> sections;
};

// Qt's own options, which the application object takes from the command
// line once it exists: the command line is read before, so they are known
// here too, and shown by --help-all only.
struct QtOption {
    const char16_t* name;
    const char16_t* value; // null for a flag
    const char16_t* description;
};
constexpr QtOption QtOptions[] = {
    {u"platform", u"Plattform",
        u"Das Plattform-Modul von Qt (etwa xcb, wayland, offscreen), nach einem : mit seinen Optionen."},
    {u"platformpluginpath", u"Ordner", u"Der Ordner mit den Plattform-Modulen."},
    {u"platformtheme", u"Thema", u"Das Plattform-Thema."},
    {u"plugin", u"Modul", u"Ein weiteres Modul laden; mehrmals möglich."},
    {u"qwindowgeometry", u"Geometrie",
        u"Größe und Lage des ersten Fensters wie unter X11, etwa 1024x768+0+0."},
    {u"qwindowicon", u"Symbol", u"Das Symbol der Fenster."},
    {u"qwindowtitle", u"Titel", u"Der Titel des ersten Fensters."},
    {u"display", u"Anzeige", u"Die X-Anzeige statt der in $DISPLAY."},
    {u"geometry", u"Geometrie", u"Wie --qwindowgeometry."},
    {u"style", u"Stil", u"Der Stil der Bedienelemente."},
    {u"stylesheet", u"Datei", u"Das Stylesheet der Anwendung."},
    {u"session", u"Sitzung", u"Die Anwendung aus einer früheren Sitzung wiederherstellen."},
    {u"reverse", nullptr, u"Die Oberfläche von rechts nach links anordnen (zur Fehlersuche)."},
    {u"widgetcount", nullptr,
        u"Am Ende nennen, wie viele Bedienelemente übrig blieben und wie viele es höchstens zugleich gab."},
    {u"nograb", nullptr, u"Die Maus nie festhalten (im Debugger)."},
    {u"dograb", nullptr, u"Die Maus auch im Debugger festhalten."},
    {u"sync", nullptr, u"Mit dem X-Server synchron sprechen (zur Fehlersuche)."},
};

// The program's options, and Qt's, hidden from --help.
struct Parser {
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
    QCommandLineOption tablesFolder {u"ziel"_s,
        u"Mit --auswertung: die Tabellen und die Klassenübersicht in <Ordner> schreiben statt in den gelesenen; ein fehlender Ordner wird angelegt, nur für seinen Besitzer lesbar."_s,
        u"Ordner"_s};
    QCommandLineOption checkSet {u"pruefen"_s,
        u"Die Übungsdatei oder die Liste von Lernwörtern <Datei> prüfen: jeden Fehler mit seiner Zeile nennen, sonst eine Übersicht; braucht keinen Bildschirm."_s,
        u"Datei"_s};
    QCommandLineOption convert {u"umwandeln"_s,
        u"Eine Wortliste (CSV), Fragen aus Moodle (GIFT, Moodle-XML) oder ein H5P-Paket (.h5p) <Datei> in eine Übungsdatei umwandeln, nach dem Namen der Datei mit .txt oder in das danach genannte Ziel; braucht keinen Bildschirm."_s,
        u"Datei"_s};
    QCommandLineOption replaceTarget {u"ersetzen"_s,
        u"Mit --umwandeln oder --vorschau: eine Datei, die es unter dem Namen schon gibt, ersetzen."_s};
    QCommandLineOption preview {u"vorschau"_s,
        u"Jede Seite der Übungsdatei <Datei> so, wie sie ein Kind bei 1024 x 768 sieht, in eine PDF-Datei schreiben, davor die Befunde der Prüfung; nach dem Namen der Datei mit „ (Vorschau).pdf“ oder in das danach genannte Ziel, das nur mit --ersetzen ersetzt wird. Braucht keinen Bildschirm."_s,
        u"Datei"_s};
    QCommandLineOption previewWindow {u"vorschau-fenster"_s,
        u"Eine Übungsdatei (die danach genannte, sonst eine gewählte) als Vorschau in eine PDF-Datei schreiben und sie zeigen."_s};
    QCommandLineOption exercise {u"uebung"_s,
        u"Die eigene Übung aus <Datei> spielen statt der eingebauten; mit --pruefen vorher prüfen."_s,
        u"Datei"_s};
    QCommandLineOption tidy {u"aufraeumen"_s,
        u"Die Läufe in <Ordner> (auch in Unterordnern) löschen, die älter sind als die Aufbewahrungsfrist (--tage, sonst aufbewahrung/tage in den Einstellungen), nach dem Datum des Laufs: Lauf, Aussagen und Urkunden; jede Datei wird zuerst genannt. Braucht keinen Bildschirm."_s,
        u"Ordner"_s};
    QCommandLineOption days {
        u"tage"_s, u"Mit --aufraeumen: die Läufe der letzten <N> Tage behalten, ältere löschen."_s, u"N"_s};
    QCommandLineOption pupilsRuns {u"loeschen"_s,
        u"Alle Läufe einer Schülerin oder eines Schülers in <Ordner> (auch in Unterordnern) löschen, mit --konto oder --name; jede Datei wird zuerst genannt. Braucht keinen Bildschirm."_s,
        u"Ordner"_s};
    QCommandLineOption account {u"konto"_s,
        u"Mit --loeschen: die Läufe, die unter dem Konto <Anmeldename> gespielt wurden."_s, u"Anmeldename"_s};
    QCommandLineOption name {u"name"_s,
        u"Mit --loeschen: die Läufe mit dem Namen <Name> (Groß- und Kleinschreibung gleich)."_s, u"Name"_s};
    QCommandLineOption probe {u"probe"_s,
        u"Mit --aufraeumen oder --loeschen: nur nennen, was gelöscht würde, und nichts löschen."_s};
    QCommandLineOption classTableWindow {u"auswertung-fenster"_s,
        u"Einen Ordner mit Läufen wählen, die Tabelle und die Klassenübersicht schreiben und die Übersicht zeigen."_s};

    enum class Help { ProgramOnly, WithQt };
    explicit Parser(Help shown = Help::ProgramOnly)
    {
        parser.setApplicationDescription(u"Rechtschreibübungen für Schülerinnen und Schüler."_s);
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(results);
        parser.addOption(store);
        parser.addOption(classTable);
        parser.addOption(tablesFolder);
        parser.addOption(classTableWindow);
        parser.addOption(checkSet);
        parser.addOption(convert);
        parser.addOption(replaceTarget);
        parser.addOption(preview);
        parser.addOption(previewWindow);
        parser.addOption(exercise);
        for (const QCommandLineOption* option : {&tidy, &days, &pupilsRuns, &account, &name, &probe})
            parser.addOption(*option);
        // Said and ignored: accommodations come from a policy alone.
        for (const char16_t* name : AccommodationOptions) {
            QCommandLineOption option(QString::fromUtf16(name), QString(), u"Wert"_s);
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        for (const QtOption& qt : QtOptions) {
            QCommandLineOption option(QString::fromUtf16(qt.name), QString::fromUtf16(qt.description),
                qt.value ? QString::fromUtf16(qt.value) : QString());
            if (shown == Help::ProgramOnly)
                option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

// Each mode and the options that go with it; the exercise, the mode
// without an option of its own, takes the rest of the program's. An
// option of one mode given with another, or two modes at once, is a
// mistake: nothing is silently left out. Qt's own options go with every
// mode, the help and the version with any options at all.
using Member = QCommandLineOption Parser::*;
struct ModeRow {
    Member mode; // null for the exercise
    std::vector<Member> takes;
};
const std::array<ModeRow, 9> ModeOptions {{
    {&Parser::classTable, {&Parser::tablesFolder}},
    {&Parser::classTableWindow, {}},
    {&Parser::checkSet, {}},
    {&Parser::convert, {&Parser::replaceTarget}},
    {&Parser::preview, {&Parser::replaceTarget}},
    {&Parser::previewWindow, {}},
    {&Parser::tidy, {&Parser::days, &Parser::probe}},
    {&Parser::pupilsRuns, {&Parser::account, &Parser::name, &Parser::probe}},
    {nullptr, {&Parser::results, &Parser::store, &Parser::exercise}},
}};

QString optionName(const Parser& p, Member option)
{
    return u"--"_s + (p.*option).names().constLast();
}

// "--a", "--a und --b", "--a, --b und --c"
QString listed(const QStringList& names, const QString& last)
{
    return names.size() < 2 ? names.join(QString())
                            : names.mid(0, names.size() - 1).join(u", "_s) + last + names.back();
}

// Two modes at once, or an option of one mode with another; none where
// every option given goes with the mode.
std::optional<QString> modeMistake(const Parser& p)
{
    std::vector<const ModeRow*> modes;
    for (const ModeRow& row : ModeOptions) {
        if (row.mode && p.parser.isSet(p.*row.mode))
            modes.push_back(&row);
    }
    if (modes.size() > 1)
        return optionName(p, modes[0]->mode) + u" und "_s + optionName(p, modes[1]->mode)
            + u" gehen nicht zusammen."_s;
    const ModeRow& mode = modes.empty() ? ModeOptions.back() : *modes.front();
    for (const ModeRow& row : ModeOptions) {
        for (const Member option : row.takes) {
            if (!p.parser.isSet(p.*option) || std::ranges::find(mode.takes, option) != mode.takes.end())
                continue;
            const QString name = optionName(p, option);
            if (!mode.mode) {
                QStringList with;
                for (const ModeRow& other : ModeOptions) {
                    if (std::ranges::find(other.takes, option) != other.takes.end())
                        with << optionName(p, other.mode);
                }
                return name + u" gilt nur mit "_s + listed(with, u" oder "_s) + u'.';
            }
            QStringList takes;
            for (const Member taken : mode.takes)
                takes << optionName(p, taken);
            const QString modeName = optionName(p, mode.mode);
            return name + u" gilt nicht mit "_s + modeName + u": "_s
                + (takes.isEmpty() ? modeName + u" nimmt keine weitere Option."_s
                        : takes.size() == 1
                        ? u"zu "_s + modeName + u" gehört nur "_s + takes[0] + u'.'
                        : u"zu "_s + modeName + u" gehören "_s + listed(takes, u" und "_s) + u'.');
        }
    }
    return std::nullopt;
}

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
    return QDir(homeOf()).dirName();
}

bool insideHome(const QString& folder)
{
    const QString home = QDir::cleanPath(homeOf());
    const QString cleaned = QDir::cleanPath(folder);
    return cleaned == home || cleaned.startsWith(home + u'/');
}

// A retention period in days, as --tage or aufbewahrung/tage give it.
std::optional<int> daysOf(const QString& text)
{
    static const QRegularExpression form(u"^[0-9]{1,5}$"_s);
    const int days = form.match(text.trimmed()).hasMatch() ? text.trimmed().toInt() : 0;
    return days >= 1 && days <= 36500 ? std::optional(days) : std::nullopt;
}

const QString NotADays = u"ist keine ganze Zahl von Tagen von 1 bis 36500"_s;

// --aufraeumen or --loeschen and what goes with them; none where neither
// is asked for and nothing of theirs given.
std::optional<Options> readRemoval(const Parser& p)
{
    using Mode = Options::Mode;
    using Kind = Retention::Choice::Kind;
    const bool tidy = p.parser.isSet(p.tidy);
    const bool pupil = p.parser.isSet(p.pupilsRuns);
    if (!tidy && !pupil)
        return std::nullopt;
    Options options {.mode = Mode::Remove, .runsFolder = p.parser.value(tidy ? p.tidy : p.pupilsRuns)};
    options.removal.probe = p.parser.isSet(p.probe);
    if (tidy) {
        // 0 until the settings are read, where --tage is not given.
        options.removal.kind = Kind::OlderThan;
        if (p.parser.isSet(p.days)) {
            const std::optional<int> days = daysOf(p.parser.value(p.days));
            if (!days)
                return Options {Mode::Mistake, u"--tage "_s + NotADays + u'.'};
            options.removal.days = *days;
        }
        return options;
    }
    if (p.parser.isSet(p.account) == p.parser.isSet(p.name))
        return Options {Mode::Mistake, u"--loeschen braucht entweder --konto oder --name."_s};
    options.removal.kind = p.parser.isSet(p.account) ? Kind::Account : Kind::Name;
    options.removal.who = p.parser.value(p.parser.isSet(p.account) ? p.account : p.name);
    if (options.removal.who.trimmed().isEmpty())
        return Options {Mode::Mistake, u"--konto oder --name ist leer."_s};
    return options;
}

// The retention period of --aufraeumen: a policy's over --tage, --tage
// over the settings files.
void readRetention(const Parser& p, const Levels& levels, Options& options)
{
    const QString key = u"aufbewahrung/tage"_s;
    const QVariant setting = p.parser.isSet(p.days)
        ? QVariant(levels.overridden(key, u"--tage"_s, p.parser.value(p.days), sameText))
        : levels.value(key);
    if (!setting.isValid()) {
        options = {Options::Mode::Mistake,
            u"--aufraeumen braucht die Aufbewahrungsfrist: --tage N oder aufbewahrung/tage in den Einstellungen."_s};
        return;
    }
    const std::optional<int> days = daysOf(setting.toString());
    if (!days) {
        options = {Options::Mode::Mistake, key + u' ' + NotADays + u'.'};
        return;
    }
    options.removal.days = *days;
}

// What the command line asks for, the settings not yet read.
Options readMode(const Parser& p)
{
    using Mode = Options::Mode;
    const bool shown = p.parser.isSet(p.help) || p.parser.isSet(u"help-all"_s) || p.parser.isSet(p.version);
    if (const std::optional<QString> mistake = shown ? std::nullopt : modeMistake(p))
        return {Mode::Mistake, *mistake};
    // --umwandeln alone takes a word after its file: the set to write.
    if (p.parser.isSet(p.convert) && p.parser.positionalArguments().size() <= 1 && !p.parser.isSet(p.help)
        && !p.parser.isSet(p.version)) {
        const QStringList target = p.parser.positionalArguments();
        return {.mode = Mode::Convert,
            .convertFile = p.parser.value(p.convert),
            .convertTarget = target.isEmpty() ? QString() : target[0],
            .convertReplace = p.parser.isSet(p.replaceTarget)};
    }
    // So does --vorschau: the PDF to write.
    const bool previewing = p.parser.isSet(p.preview) || p.parser.isSet(p.previewWindow);
    if (previewing && p.parser.positionalArguments().size() <= 1 && !p.parser.isSet(p.help)
        && !p.parser.isSet(p.version)) {
        const QStringList named = p.parser.positionalArguments();
        if (p.parser.isSet(p.previewWindow))
            return {.mode = Mode::PreviewWindow, .previewFile = named.isEmpty() ? QString() : named[0]};
        return {.mode = Mode::Preview,
            .previewFile = p.parser.value(p.preview),
            .previewTarget = named.isEmpty() ? QString() : named[0],
            .previewReplace = p.parser.isSet(p.replaceTarget)};
    }
    // A word without an option before it is a mistake, not a window.
    if (const QStringList stray = p.parser.positionalArguments(); !stray.isEmpty())
        return {Mode::Mistake,
            (stray.size() == 1 ? u"Unbekanntes Argument „%1“"_s : u"Unbekannte Argumente „%1“"_s)
                    .arg(stray.join(u"“, „"_s))
                + u": ein Ordner oder eine Datei gehört hinter die Option, die ihn nennt (Melvaro2 --help)."_s};
    if (p.parser.isSet(p.help))
        return {Mode::Help, p.parser.helpText()};
    if (p.parser.isSet(u"help-all"_s))
        return {Mode::Help, Parser(Parser::Help::WithQt).parser.helpText()};
    if (p.parser.isSet(p.version))
        return {Mode::Version,
            QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n'};
    if (p.parser.isSet(p.classTable))
        return {.mode = Mode::ClassTable,
            .classFolder = p.parser.value(p.classTable),
            .tablesFolder = p.parser.value(p.tablesFolder)};
    if (std::optional<Options> removal = readRemoval(p))
        return *removal;
    if (p.parser.isSet(p.checkSet))
        return {.mode = Mode::CheckSet, .setFile = p.parser.value(p.checkSet)};
    if (p.parser.isSet(p.classTableWindow))
        return {Mode::ClassTableWindow};
    return {};
}

Destinations readDestinations(const Parser& p, const Levels& levels)
{
    Destinations destinations;
    const QString folder = p.parser.isSet(p.results)
        ? levels.overridden(u"results/folder"_s, u"--results"_s, p.parser.value(p.results), sameFolder)
        : levels.value(u"results/folder"_s, sameFolder).toString();
    if (!folder.isEmpty()) {
        destinations.folder = QDir(expandedFolder(folder)).absolutePath();
        destinations.makeFolder = insideHome(destinations.folder);
    }
    const QString endpoint = levels.value(u"lrs/endpoint"_s).toString();
    // The user's own file gives nothing that goes with a store a policy
    // names: neither a key of the user's choosing nor plain HTTP to it.
    const bool storeByPolicy = levels.policy(u"lrs/endpoint"_s).isValid();
    const auto storeSetting = [&](const QString& key, Same same) {
        return storeByPolicy ? levels.valueBeyondTheUser(key, u"lrs/endpoint"_s, same)
                             : levels.value(key, same);
    };
    destinations.store = {
        .endpoint = p.parser.isSet(p.store)
            ? levels.overridden(u"lrs/endpoint"_s, u"--lrs"_s, p.parser.value(p.store), sameText)
            : endpoint,
        .allowInsecure = storeSetting(u"lrs/allowInsecure"_s, sameFlag).toBool(),
    };
    // The key is the settings' store's: an endpoint named on the command
    // line, which any user of the machine may write, never gets it.
    if (destinations.store.endpoint == endpoint) {
        destinations.store.username = storeSetting(u"lrs/username"_s, sameText).toString();
        destinations.store.password = storeSetting(u"lrs/password"_s, sameText).toString();
    }
    // Pseudonyms go with every store, the school's secret only with its own.
    destinations.store.pseudonym = storeSetting(u"lrs/pseudonym"_s, sameFlag).toBool();
    if (destinations.store.pseudonym && destinations.store.endpoint == endpoint)
        destinations.store.pseudonymSecret = storeSetting(u"lrs/pseudonymSecret"_s, sameText).toString();
    if (destinations.store.pseudonym && destinations.store.pseudonymSecret.isEmpty())
        say(u"lrs/pseudonym ist an, aber ohne lrs/pseudonymSecret: die Aussagen nennen jeden Lauf nur mit "
            u"seiner Kennung, ohne Namen."_s);
    const QVariant times = levels.value(u"results/times"_s, sameFlag);
    destinations.answerTimes = !times.isValid() || times.toBool();
    return destinations;
}

// What the school's policies give the account playing; a settings file
// or an option that tries to give or take one is said and ignored.
Accommodations readAccommodations(const Parser& p, const Levels& levels,
    const System::SettingsLocations& locations, const std::function<System::Account()>& account)
{
    for (const char16_t* option : AccommodationOptions) {
        if (p.parser.isSet(QString::fromUtf16(option)))
            say(u"--%1 wird nicht beachtet: einen Nachteilsausgleich gibt nur eine Richtlinie."_s.arg(
                QString::fromUtf16(option)));
    }
    for (const Levels::File& file : levels.settingsFiles()) {
        std::set<QString> said;
        for (auto value = file.settings.values.cbegin(); value != file.settings.values.cend(); ++value) {
            const std::optional<QString> section = accommodationSection(value.key());
            if (section && said.insert(*section).second)
                say(u"[%1] in „%2“ wird nicht beachtet: einen Nachteilsausgleich gibt nur eine Richtlinie."_s
                        .arg(*section, file.settings.path));
        }
    }
    std::vector<AccommodationPolicy> policies;
    if (const std::optional<Settings>& machine = levels.policySettings())
        policies.emplace_back(*machine, false);
    std::optional<Settings> users;
    if (!locations.policyKey.isEmpty()) {
        if (std::optional<QHash<QString, QString>> values
            = System::registryValues(System::RegistryHive::CurrentUser, locations.policyKey)) {
            users = Settings {u"HKEY_CURRENT_USER\\"_s + locations.policyKey};
            for (auto value = values->cbegin(); value != values->cend(); ++value)
                users->values.insert(settingsKey(value.key()), value.value());
            policies.emplace_back(*users, true);
        }
    }
    Accommodations given;
    if (std::ranges::all_of(policies, &AccommodationPolicy::empty))
        return given;
    const System::Account playing = account();
    for (const AccommodationPolicy& policy : policies)
        policy.giveTo(playing, given);
    return given;
}

ExerciseChoice readExerciseChoice(const Parser& p, const Levels& levels)
{
    const auto file = [](const QVariant& setting) {
        return setting.toString().isEmpty() ? QString() : expandedFolder(setting.toString());
    };
    const QVariant lockedFile = levels.policy(u"uebung/datei"_s);
    const QVariant lockedFolder = levels.policy(u"uebung/ordner"_s);
    if (lockedFile.isValid() || lockedFolder.isValid()) {
        if (p.parser.isSet(p.exercise))
            say(u"Die Übung ist durch eine Richtlinie festgelegt; --uebung wird nicht beachtet."_s);
        return lockedFile.isValid() ? ExerciseChoice {.file = file(levels.value(u"uebung/datei"_s))}
                                    : ExerciseChoice {.folder = file(levels.value(u"uebung/ordner"_s))};
    }
    if (p.parser.isSet(p.exercise))
        return {.file = p.parser.value(p.exercise)};
    if (const QString chosen = file(levels.value(u"uebung/datei"_s)); !chosen.isEmpty())
        return {.file = chosen};
    return {.folder = file(levels.value(u"uebung/ordner"_s))};
}

}

Options readOptions(const QStringList& arguments, const System::SettingsLocations& locations,
    const std::function<System::Account()>& account)
{
    Parser p;
    // parse(), not process(): a mistake, the help or the version is the
    // start-up's to print, without a display and without exit().
    if (!p.parser.parse(arguments))
        return {Options::Mode::Mistake, p.parser.errorText()};
    Options options = readMode(p);
    if (options.mode == Options::Mode::Remove && options.removal.kind == Retention::Choice::Kind::OlderThan) {
        readRetention(p, Levels(locations), options);
        return options;
    }
    if (options.mode != Options::Mode::Exercise)
        return options;
    const Levels levels(locations);
    options.destinations = readDestinations(p, levels);
    options.exercise = readExerciseChoice(p, levels);
    options.nameBeforeRun = levels.value(u"results/nameBeforeRun"_s, sameFlag).toBool();
    if (const QString words = levels.value(u"lernwoerter/ordner"_s, sameFolder).toString();
        !words.isEmpty()) {
        options.words.folder = QDir(expandedFolder(words)).absolutePath();
        options.words.makeFolder = insideHome(options.words.folder);
        if (const QString list = levels.value(u"lernwoerter/liste"_s, sameFolder).toString(); !list.isEmpty())
            options.words.list = QDir(expandedFolder(list)).absolutePath();
    }
    options.accommodations = readAccommodations(p, levels, locations, account);
    if (const QVariant aloud = levels.value(u"uebung/vorlesen"_s, sameSwitch); aloud.isValid()) {
        const std::optional<bool> on = switchOf(aloud.toString());
        if (!on)
            say(u"uebung/vorlesen ist weder „an“ noch „aus“ und wird nicht beachtet."_s);
        options.readAloud = on.value_or(false);
    }
    return options;
}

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
    for (const auto& [name, value] : variables)
        folder.replace(name, value);
    return folder;
}
