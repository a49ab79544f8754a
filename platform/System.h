// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that calls what only some systems have: fontconfig, the
// folder where Debian keeps Wine's fonts, and CUPS on Linux; the regional
// settings, the printer's device context, the
// registry and the user's login on Windows.
// Each part is compiled only where its library exists (MELVARO_HAVE_FONTCONFIG,
// MELVARO_HAVE_CUPS, set by CMake; Q_OS_WIN); elsewhere it does nothing and
// Qt's portable path holds.
#pragma once

#include <QDate>
#include <QFileDevice>
#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace System {
// Gives fontconfig the program's own small configuration instead of the
// system's; takes effect only before the first font is looked up.
void useOwnFontConfiguration();
// Font files with the metrics of the layouts' faces that the font database
// does not find by itself.
QStringList substituteFontFiles();
// The families to ask for where a layout names Arial, the first one found
// wins: Windows has Arial itself, Debian its metric twin.
QStringList arialFamilies();
// How glyphs are fitted to the pixel grid. Windows rounds every advance to
// whole pixels by default, which makes Arial texts 3 to 5 per cent wider
// than the layouts; vertical-only hinting keeps the faces' own advances,
// as Linux draws them.
QFont::HintingPreference textHinting();
// The date in the short date format of the user's regional settings, where
// the system has such settings of its own (Windows); nothing elsewhere.
std::optional<QString> regionalShortDate(const QDate& date);
// The default resolution of the named printer, where the print system
// tells it.
std::optional<int> printerResolution(const QString& printerName);
// What the print system last reported, in its own words; no failure where
// it tells nothing.
struct PrintingReport {
    bool failure = false;
    QString text;
};
PrintingReport lastPrintingReport();

// Files as the results write them (see Disk.h), where the system has more
// to say than Qt: who may read a new file, a rename that replaces a link
// rather than writing through it, one that never replaces anything, and a
// flush to the disk or share.
// The permissions of a new file in the folder: its owner's alone, and the
// folder's group may read it where the folder hands its group to new files
// (setgid) or a default access list decides; nothing on Windows, where the
// folder's inherited access list decides.
std::optional<QFileDevice::Permissions> newFilePermissions(const QString& folder);
// The reason in German (Language.h) when it failed.
std::optional<QString> replaceFile(const QString& from, const QString& to);
struct Moved {
    bool taken = false; // a file or link of the name is there already
    std::optional<QString> failure = {};
};
Moved moveToFreeName(const QString& from, const QString& to);
bool syncFile(int handle);
// The length of a file's name as its file system counts it: bytes of the
// names' encoding, UTF-16 units on Windows.
qsizetype nameLength(const QString& name);

// Files as the teacher's side reads them, where a pupil may have put
// anything under any name: what a name is, not following a link.
enum class FileKind { Regular, Folder, Link, Pipe, Socket, Device, Other, Missing };
FileKind kindOf(const QString& path);
// A regular file's bytes, opened without following a link and without
// blocking (O_NOFOLLOW | O_NONBLOCK; on Windows the name's own reparse
// point, never its target), its kind checked on the opened file: a pipe
// or a link put under a name after it was listed is neither waited for
// nor followed. At most `most` bytes, read for at most `time` (a share
// that stalls between reads ends the read; one read the system holds
// cannot be cut short). `kind` is what the name turned out to be.
struct FileRead {
    QByteArray bytes;
    FileKind kind = FileKind::Regular;
    enum class Failure { None, Kind, TooLarge, TooSlow, System } failure = Failure::None;
    qint64 size = 0; // as the opened file says
    QString reason = {}; // the system's, for Failure::System
};
// A file that a teacher may have linked (an exercise set) is read with
// `Links::Followed`: what the link names is opened, still without
// blocking and with its kind checked on the opened file.
enum class Links { NotFollowed, Followed };
FileRead readRegularFile(
    const QString& path, qint64 most, std::chrono::milliseconds time, Links links = Links::NotFollowed);

// A folder of the teacher's side, opened once and then read through what
// was opened, never again by its path: its entries are listed and opened
// relative to it (on Windows by their paths, each reparse point seen as
// one), so a folder above it renamed or swapped for a link after it was
// opened cannot lead a read out of it. A sub-folder is opened without
// following a link, and only when it is still the folder that was listed.
struct FileIdentity {
    quint64 device = 0;
    quint64 node = 0;
    bool operator==(const FileIdentity&) const = default;
};
struct FolderEntry {
    QString name; // as shown; a name in bytes that are not UTF-8 has replacement characters
    QByteArray nativeName = {}; // the name's own bytes where the system names files in bytes
    FileKind kind = FileKind::Other; // as listed, a link itself
    FileIdentity identity = {}; // of a folder, as listed
};
class Folder {
public:
    enum class Failure {
        None,
        Kind, // not a folder (kind() says what), or a link
        Replaced, // another folder than the one listed under the name
        Unreadable, // its entries may not be listed or looked at
    };
    // The folder the teacher named, links on the way to it followed.
    static Folder open(const QString& path);
    // An entry of this folder listed as a folder.
    Folder openEntry(const FolderEntry& entry) const;

    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const { return why == Failure::None; }
    Failure failure() const { return why; }
    FileKind kind() const { return what; }
    const QString& path() const { return shown; }
    QString pathOf(const FolderEntry& entry) const;

    // Its sub-folders and the other entries whose names are `wanted`, in
    // the order of their names; hidden ones (a dot first) left out.
    // Nothing when it cannot be listed.
    std::optional<std::vector<FolderEntry>> entries(const std::function<bool(const QString&)>& wanted) const;
    // An entry as readRegularFile reads a path, links not followed.
    FileRead read(const FolderEntry& entry, qint64 most, std::chrono::milliseconds time) const;

private:
    explicit Folder(QString path);
    Folder failed(Failure failure, FileKind kind = FileKind::Folder) &&;

    QString shown;
    Failure why = Failure::None;
    FileKind what = FileKind::Folder;
    int handle = -1; // where entries are opened relative to it
};

// A regular file removed from its folder, never through a link: on Linux
// the folder is opened without following a link (O_NOFOLLOW), the name
// looked at in it without following it, and removed there (unlinkat); on
// Windows the name's own reparse point is looked at. A name that is no
// regular file is left as it is and its kind told; the system's reason in
// German where removing failed.
struct Removed {
    FileKind kind = FileKind::Regular;
    std::optional<QString> failure = {};
};
Removed removeRegularFile(const QString& folder, const QString& name);

// Where the settings' levels lie on this system. The settings files, the
// user's first, then the machine's: on Linux $XDG_CONFIG_HOME, then each of
// $XDG_CONFIG_DIRS (by default ~/.config and /etc/xdg), each with
// Melvaro2/Melvaro2.conf. The administrator's policies: on Windows the
// registry key HKEY_LOCAL_MACHINE\Software\Policies\Melvaro2, which users
// cannot write (Group Policy fills it from the ADMX templates); elsewhere
// the file /etc/Melvaro2/richtlinien.conf.
struct SettingsLocations {
    QStringList files = {};
    // The one of them the user may write.
    QString usersFile = {};
    QString policyFile = {};
    // Under HKEY_LOCAL_MACHINE; empty where there is no registry. The same
    // key under HKEY_CURRENT_USER is the user policy a GPO gives one user,
    // which only its accommodations are read from.
    QString policyKey = {};
};
SettingsLocations settingsLocations();

// The two hives a policy lies in: HKEY_LOCAL_MACHINE, and
// HKEY_CURRENT_USER, where Group Policy writes a user policy
// (Software\Policies is not the user's to write).
enum class RegistryHive { LocalMachine, CurrentUser };
// The values under a key of a hive (such as Software\Policies\Melvaro2)
// and its subkeys, by "subkey/name", a list as its items joined by ", ".
// Nothing where the key does not exist: it is looked at for reading only,
// since QSettings creates a registry key it is asked to read wherever it
// may write, and a missing policy must stay missing. Never where there is
// no registry.
std::optional<QHash<QString, QString>> registryValues(RegistryHive hive, const QString& key);

// An account as a school's policy names it: its login and the groups it
// belongs to (on Linux its groups in the group database, the primary one
// included; on Windows the security groups of the process's token, each
// as "NAME" and as "DOMAIN\NAME").
struct Account {
    QString login;
    QStringList groups;
};
// The account the program runs under (loginName).
Account thisAccount();
// A named login's account as the group database gives it; Linux only,
// empty groups elsewhere or for a login the system does not know.
Account accountNamed(const QString& login);

// The login of the account the program runs under, as the system knows it
// (the password database on Linux, GetUserNameW on Windows), not as the
// environment says: a program started through setpriv or su keeps the
// other account's USER. Empty where the system does not say.
QString loginName();
}
