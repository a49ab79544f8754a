// SPDX-License-Identifier: GPL-3.0-or-later
#include "System.h"

#include "Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <tuple>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <vector>
#if defined(Q_OS_LINUX)
#include <sys/xattr.h>
#endif

#if MELVARO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#if MELVARO_HAVE_CUPS
#include <QLibrary>
#include <cups/cups.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

#if defined(Q_OS_LINUX)
// Wine ships metric twins of the old Windows faces; fontconfig does not
// know that folder, so the application registers the files itself. Tahoma's
// bold file stays out: with no bold face of the family known, Qt emboldens
// the regular one, and that is how the bold of the bitmap face looked.
constexpr const char* WineFontDir = "/usr/share/wine/fonts";
constexpr std::array WineFontFiles {"ms_sans_serif.ttf", "tahoma.ttf"};

#endif

#if MELVARO_HAVE_FONTCONFIG
// The program's own font configuration: only the folders of the faces it
// draws with (Liberation Sans for Arial; DejaVu Sans, the system's
// sans-serif, for the boxes) and the system's rendering settings, so that
// every text looks as before. Parsing the whole system configuration and
// listing every installed font took a third of the start-up's instructions.
constexpr const char* OwnConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/liberation</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-autohint.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-full.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-medium.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-none.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-hinting-slight.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-no-antialias.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-no-sub-pixel.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-scale-bitmap-fonts.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-bgr.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-rgb.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-vbgr.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-sub-pixel-vrgb.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-unhinted.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/10-yes-antialias.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/11-lcdfilter-default.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/11-lcdfilter-legacy.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/11-lcdfilter-light.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/20-unhint-small-dejavu-sans.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/49-sansserif.conf</include>
  <include ignore_missing="yes">/etc/fonts/conf.d/90-synthetic.conf</include>
  <alias binding="same">
    <family>sans-serif</family>
    <prefer><family>DejaVu Sans</family><family>Liberation Sans</family></prefer>
  </alias>
</fontconfig>
)";
#endif

#if MELVARO_HAVE_CUPS
// The one place that asks CUPS directly: Qt's public API lists the
// resolutions a queue supports but not which one is its default (for a
// PPD queue the PPD's DefaultResolution, which CUPS publishes as
// printer-resolution-default). The library is loaded only when a
// certificate is printed: linked at start-up it would bring some twenty
// libraries with it and slow every start of the program.
struct CupsLibrary {
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&ippGetResolution) getResolution = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;

    static const CupsLibrary* load()
    {
        static const std::optional<CupsLibrary> loaded = []() -> std::optional<CupsLibrary> {
            QLibrary library(u"cups"_s, 2);
            if (!library.load())
                return std::nullopt;
            const auto resolve = [&library](auto& function, const char* name) {
                function
                    = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
                return function != nullptr;
            };
            CupsLibrary cups;
            const bool complete = resolve(cups.getNamedDest, "cupsGetNamedDest")
                && resolve(cups.copyDestInfo, "cupsCopyDestInfo")
                && resolve(cups.findDestDefault, "cupsFindDestDefault")
                && resolve(cups.getResolution, "ippGetResolution")
                && resolve(cups.freeDestInfo, "cupsFreeDestInfo") && resolve(cups.freeDests, "cupsFreeDests")
                && resolve(cups.lastError, "cupsLastError")
                && resolve(cups.lastErrorString, "cupsLastErrorString");
            return complete ? std::optional(cups) : std::nullopt;
        }();
        return loaded ? &*loaded : nullptr;
    }
};

std::optional<int> cupsDefaultResolution(const QString& printerName)
{
    const CupsLibrary* cups = CupsLibrary::load();
    if (!cups)
        return std::nullopt;
    // Qt names a CUPS instance "queue/instance".
    const QStringList parts = printerName.split(u'/');
    const QByteArray queue = parts.front().toLocal8Bit();
    const QByteArray instance = parts.size() > 1 ? parts.at(1).toLocal8Bit() : QByteArray();
    cups_dest_t* dest = cups->getNamedDest(
        CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return std::nullopt;
    std::optional<int> resolution;
    if (cups_dinfo_t* info = cups->copyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* attribute
            = cups->findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
            int vertical = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int horizontal = cups->getResolution(attribute, 0, &vertical, &units);
            if (horizontal > 0)
                resolution = units == IPP_RES_PER_CM ? qRound(horizontal * 2.54) : horizontal;
        }
        cups->freeDestInfo(info);
    }
    cups->freeDests(1, dest);
    return resolution;
}
#endif

}

void System::useOwnFontConfiguration()
{
#if MELVARO_HAVE_FONTCONFIG
    // Whoever points fontconfig elsewhere on purpose keeps that.
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE") || qEnvironmentVariableIsSet("FONTCONFIG_PATH"))
        return;
    FcConfig* config = FcConfigCreate();
    if (!config)
        return;
    // Without the expected folders the system configuration stays in charge.
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(OwnConfiguration), FcTrue)
        && FcConfigBuildFonts(config)) {
        const FcFontSet* fonts = FcConfigGetFonts(config, FcSetSystem);
        if (fonts && fonts->nfont > 0)
            FcConfigSetCurrent(config);
    }
    // The current configuration holds its own reference.
    FcConfigDestroy(config);
#endif
}

QStringList System::substituteFontFiles()
{
    QStringList files;
#if defined(Q_OS_LINUX)
    const QDir dir(QString::fromLatin1(WineFontDir));
    for (const char* file : WineFontFiles) {
        const QString path = dir.filePath(QString::fromLatin1(file));
        if (QFile::exists(path))
            files << path;
    }
#endif
    return files;
}

QStringList System::arialFamilies()
{
#if defined(Q_OS_WIN)
    // The twin stays second for Qt's offscreen platform, which reads the
    // fonts of a folder rather than the system's.
    return {u"Arial"_s, u"Liberation Sans"_s};
#else
    return {u"Liberation Sans"_s};
#endif
}

QFont::HintingPreference System::textHinting()
{
#if defined(Q_OS_WIN)
    return QFont::PreferVerticalHinting;
#else
    return QFont::PreferDefaultHinting;
#endif
}

std::optional<QString> System::regionalShortDate(const QDate& date)
{
#if defined(Q_OS_WIN)
    SYSTEMTIME day {};
    day.wYear = WORD(date.year());
    day.wMonth = WORD(date.month());
    day.wDay = WORD(date.day());
    day.wDayOfWeek = WORD(date.dayOfWeek() % 7);
    wchar_t text[128];
    const int length = GetDateFormatEx(
        LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &day, nullptr, text, int(std::size(text)), nullptr);
    // The length counts the closing null.
    if (length <= 1)
        return std::nullopt;
    return QString::fromWCharArray(text, length - 1);
#else
    Q_UNUSED(date);
    return std::nullopt;
#endif
}

std::optional<int> System::printerResolution(const QString& printerName)
{
#if MELVARO_HAVE_CUPS
    return cupsDefaultResolution(printerName);
#elif defined(Q_OS_WIN)
    // The resolution the printer's own settings give its device context,
    // which is what Qt's Windows print engine draws at.
    const std::wstring name = printerName.toStdWString();
    HDC context = CreateDCW(L"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!context)
        return std::nullopt;
    const int resolution = GetDeviceCaps(context, LOGPIXELSY);
    DeleteDC(context);
    return resolution > 0 ? std::optional(resolution) : std::nullopt;
#else
    Q_UNUSED(printerName);
    return std::nullopt;
#endif
}

System::PrintingReport System::lastPrintingReport()
{
#if MELVARO_HAVE_CUPS
    if (const CupsLibrary* cups = CupsLibrary::load()) {
        const ipp_status_t status = cups->lastError();
        const char* text = cups->lastErrorString();
        return {status > IPP_STATUS_OK_EVENTS_COMPLETE, text ? QString::fromUtf8(text).trimmed() : QString()};
    }
#endif
    return {};
}

namespace System {

#if defined(Q_OS_WIN)
std::optional<QFileDevice::Permissions> newFilePermissions(const QString&)
{
    return std::nullopt;
}

std::optional<QString> replaceFile(const QString& from, const QString& to)
{
    // A file another process has open for a moment (the same pupil's
    // program on a second PC reading the folder, a virus scanner, the
    // indexer) refuses to be replaced until it is closed: tried again for
    // half a second, on the writer's thread, before it counts as failed.
    constexpr int Tries = 20;
    DWORD error = ERROR_SUCCESS;
    for (int i = 0; i < Tries; ++i) {
        if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return std::nullopt;
        error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            break;
        Sleep(25);
    }
    return Language::systemReason(int(error));
}

Moved moveToFreeName(const QString& from, const QString& to)
{
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
            reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD error = GetLastError();
    return {.taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS,
        .failure = Language::systemReason(int(error))};
}

bool syncFile(int handle)
{
    return _commit(handle) == 0;
}

qsizetype nameLength(const QString& name)
{
    return name.size();
}

FileKind kindOf(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        return FileKind::Link;
    if (!info.exists())
        return FileKind::Missing;
    return info.isDir() ? FileKind::Folder : info.isFile() ? FileKind::Regular : FileKind::Other;
}

FileRead readRegularFile(const QString& path, qint64 most, std::chrono::milliseconds time, Links links)
{
    FileRead read;
    const auto failed = [&read](FileRead::Failure failure, const QString& reason = {}) {
        read.failure = failure;
        read.reason = reason;
        read.bytes.clear();
        return read;
    };
    // The reparse point itself, never what it names: a link or junction put
    // under the name is seen as one, not followed. Opening never waits:
    // Windows keeps its pipes in a namespace of their own (\\.\pipe\),
    // never in a folder, and any other kind of file is told by GetFileType.
    // A set a teacher linked is opened where the link leads.
    const DWORD reparse = links == Links::Followed ? 0 : FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
        GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        reparse | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) {
            read.kind = FileKind::Missing;
            return failed(FileRead::Failure::Kind);
        }
        return failed(FileRead::Failure::System, Language::systemReason(int(error)));
    }
    const struct Closer {
        HANDLE handle;
        ~Closer() { CloseHandle(handle); }
    } closer {file};
    BY_HANDLE_FILE_INFORMATION status {};
    if (!GetFileInformationByHandle(file, &status))
        return failed(FileRead::Failure::System, Language::systemReason(int(GetLastError())));
    read.kind = (status.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileKind::Link
        : (status.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)           ? FileKind::Folder
        : GetFileType(file) != FILE_TYPE_DISK                            ? FileKind::Other
                                                                         : FileKind::Regular;
    if (read.kind != FileKind::Regular)
        return failed(FileRead::Failure::Kind);
    read.size = qint64((quint64(status.nFileSizeHigh) << 32) | status.nFileSizeLow);
    if (read.size > most)
        return failed(FileRead::Failure::TooLarge);
    const auto deadline = std::chrono::steady_clock::now() + time;
    constexpr DWORD Chunk = 64 * 1024;
    while (read.bytes.size() <= most) {
        if (std::chrono::steady_clock::now() > deadline)
            return failed(FileRead::Failure::TooSlow);
        const qsizetype at = read.bytes.size();
        read.bytes.resize(at + Chunk);
        DWORD got = 0;
        if (!ReadFile(file, read.bytes.data() + at, Chunk, &got, nullptr))
            return failed(FileRead::Failure::System, Language::systemReason(int(GetLastError())));
        read.bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    if (read.bytes.size() > most) {
        read.size = std::max(read.size, qint64(read.bytes.size()));
        return failed(FileRead::Failure::TooLarge);
    }
    return read;
}

// Windows keeps no descriptor of a folder to open names relative to: each
// entry is opened by its path, a reparse point on the way to it (a link or
// junction put under a folder's name) seen by kindOf before its entries
// are read, and the file itself opened as its own reparse point.
Folder::~Folder() = default;

Folder Folder::open(const QString& path)
{
    Folder folder(path);
    const QFileInfo info(path);
    if (!info.isDir())
        return std::move(folder).failed(Failure::Kind, info.exists() ? FileKind::Other : FileKind::Missing);
    if (!info.isReadable())
        return std::move(folder).failed(Failure::Unreadable);
    return folder;
}

Folder Folder::openEntry(const FolderEntry& entry) const
{
    Folder folder(pathOf(entry));
    if (const FileKind kind = kindOf(folder.shown); kind != FileKind::Folder)
        return std::move(folder).failed(Failure::Kind, kind);
    if (!QFileInfo(folder.shown).isReadable())
        return std::move(folder).failed(Failure::Unreadable);
    return folder;
}

std::optional<std::vector<FolderEntry>> Folder::entries(
    const std::function<bool(const QString&)>& wanted) const
{
    if (!isOpen())
        return std::nullopt;
    std::vector<FolderEntry> found;
    const QFileInfoList listed
        = QDir(shown).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : listed) {
        const QString name = info.fileName();
        // A file that is not wanted is not looked at again.
        if (name.startsWith(u'.') || (!info.isDir() && !wanted(name)))
            continue;
        const FileKind kind = kindOf(info.filePath());
        if (kind == FileKind::Folder || wanted(name))
            found.push_back({name, {}, kind, {}});
    }
    return found;
}

FileRead Folder::read(const FolderEntry& entry, qint64 most, std::chrono::milliseconds time) const
{
    return readRegularFile(pathOf(entry), most, time, Links::NotFollowed);
}
#else
std::optional<QFileDevice::Permissions> newFilePermissions(const QString& folder)
{
    const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    struct stat status { };
    const QByteArray path = QFile::encodeName(folder);
    if (::stat(path.constData(), &status) == 0 && (status.st_mode & S_ISGID))
        return owner | QFileDevice::ReadGroup;
#if defined(Q_OS_LINUX)
    // A default access list decides who reads new files; the group bits of
    // a new file's mode are then its mask, not the permissions of a group.
    if (::getxattr(path.constData(), "system.posix_acl_default", nullptr, 0) > 0)
        return owner | QFileDevice::ReadGroup;
#endif
    return owner;
}

std::optional<QString> replaceFile(const QString& from, const QString& to)
{
    // rename() replaces a link of the name itself, never what it points to.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return std::nullopt;
    return Language::systemReason(errno);
}

Moved moveToFreeName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return {.taken = errno == EEXIST, .failure = Language::systemReason(errno)};
#endif
    // Where the file system cannot rename without replacing: a second name
    // that may not exist yet, then the first goes.
    if (::link(source.constData(), target.constData()) != 0)
        return {.taken = errno == EEXIST, .failure = Language::systemReason(errno)};
    ::unlink(source.constData());
    return {};
}

bool syncFile(int handle)
{
    return ::fsync(handle) == 0;
}

qsizetype nameLength(const QString& name)
{
    return QFile::encodeName(name).size();
}

namespace {

FileKind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::Regular;
    if (S_ISDIR(mode))
        return FileKind::Folder;
    if (S_ISLNK(mode))
        return FileKind::Link;
    if (S_ISFIFO(mode))
        return FileKind::Pipe;
    if (S_ISSOCK(mode))
        return FileKind::Socket;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileKind::Device;
    return FileKind::Other;
}

}

FileKind kindOf(const QString& path)
{
    struct stat status { };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKind::Missing;
    return kindOfMode(status.st_mode);
}

namespace {

// What `name` in `folder` is now; a link itself unless `follow`.
FileKind kindAt(int folder, const char* name, bool follow)
{
    struct stat status { };
    if (::fstatat(folder, name, &status, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return FileKind::Missing;
    return kindOfMode(status.st_mode);
}

FileRead failedRead(FileRead read, FileRead::Failure failure, const QString& reason = {})
{
    read.failure = failure;
    read.reason = reason;
    read.bytes.clear();
    return read;
}

// Why opening `name` in `folder` failed with `error`: a link not followed
// (ELOOP), a name gone, another kind (a socket cannot be opened: ENXIO), or
// the system's reason.
FileRead notOpened(int error, int folder, const char* name, bool follow)
{
    FileRead read;
    read.kind = error == ELOOP && !follow ? FileKind::Link
        : error == ENOENT ? FileKind::Missing
                          : kindAt(folder, name, follow);
    if (read.kind != FileKind::Regular)
        return failedRead(std::move(read), FileRead::Failure::Kind);
    return failedRead(std::move(read), FileRead::Failure::System, Language::systemReason(error));
}

// The flags of every open of a file someone else wrote. Without blocking:
// opening a pipe for reading would wait for a writer for ever. No terminal
// becomes the program's own.
constexpr int ReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// The opened file's bytes, its kind checked on it: a pipe, a device or a
// folder that took the name is never read.
FileRead readOpened(int file, qint64 most, std::chrono::milliseconds time)
{
    const struct Closer {
        int handle;
        ~Closer() { ::close(handle); }
    } closer {file};
    FileRead read;
    struct stat status { };
    if (::fstat(file, &status) != 0)
        return failedRead(std::move(read), FileRead::Failure::System, Language::systemReason(errno));
    read.kind = kindOfMode(status.st_mode);
    if (read.kind != FileKind::Regular)
        return failedRead(std::move(read), FileRead::Failure::Kind);
    read.size = status.st_size;
    if (read.size > most)
        return failedRead(std::move(read), FileRead::Failure::TooLarge);
    const auto deadline = std::chrono::steady_clock::now() + time;
    constexpr qsizetype Chunk = 64 * 1024;
    // One byte more than the most: a file that grew since fstat is seen.
    while (read.bytes.size() <= most) {
        if (std::chrono::steady_clock::now() > deadline)
            return failedRead(std::move(read), FileRead::Failure::TooSlow);
        const qsizetype at = read.bytes.size();
        read.bytes.resize(at + Chunk);
        const ssize_t got = ::read(file, read.bytes.data() + at, std::size_t(Chunk));
        if (got < 0 && errno == EINTR) {
            read.bytes.resize(at);
            continue;
        }
        if (got < 0)
            return failedRead(std::move(read), FileRead::Failure::System, Language::systemReason(errno));
        read.bytes.resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    if (read.bytes.size() > most) {
        read.size = std::max(read.size, qint64(read.bytes.size()));
        return failedRead(std::move(read), FileRead::Failure::TooLarge);
    }
    return read;
}

}

FileRead readRegularFile(const QString& path, qint64 most, std::chrono::milliseconds time, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    const bool follow = links == Links::Followed;
    // Without following: a link under the name fails (ELOOP).
    const int file = ::open(name.constData(), ReadFlags | (follow ? 0 : O_NOFOLLOW));
    if (file < 0)
        return notOpened(errno, AT_FDCWD, name.constData(), follow);
    return readOpened(file, most, time);
}

Folder::~Folder()
{
    if (handle >= 0)
        ::close(handle);
}

namespace {

// Opened as a folder, never waiting and, where `follow` is false, never
// through a link; its entries may be listed and looked at.
int openFolderAt(int folder, const char* name, bool follow)
{
    const int opened = ::openat(folder, name, ReadFlags | O_DIRECTORY | (follow ? 0 : O_NOFOLLOW));
    if (opened >= 0 && ::faccessat(opened, ".", R_OK | X_OK, AT_EACCESS) != 0) {
        ::close(opened);
        return -1;
    }
    return opened;
}

FileIdentity identityOf(const struct stat& status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

}

Folder Folder::open(const QString& path)
{
    Folder folder(path);
    const QByteArray name = QFile::encodeName(path);
    folder.handle = openFolderAt(AT_FDCWD, name.constData(), true);
    if (folder.handle < 0) {
        const FileKind kind = kindAt(AT_FDCWD, name.constData(), true);
        return std::move(folder).failed(kind == FileKind::Folder ? Failure::Unreadable : Failure::Kind, kind);
    }
    return folder;
}

Folder Folder::openEntry(const FolderEntry& entry) const
{
    Folder folder(pathOf(entry));
    const char* name = entry.nativeName.constData();
    folder.handle = openFolderAt(handle, name, false);
    if (folder.handle < 0) {
        const FileKind kind = kindAt(handle, name, false);
        return std::move(folder).failed(kind == FileKind::Folder ? Failure::Unreadable : Failure::Kind, kind);
    }
    struct stat status { };
    if (::fstat(folder.handle, &status) != 0)
        return std::move(folder).failed(Failure::Unreadable);
    if (identityOf(status) != entry.identity)
        return std::move(folder).failed(Failure::Replaced);
    return folder;
}

std::optional<std::vector<FolderEntry>> Folder::entries(
    const std::function<bool(const QString&)>& wanted) const
{
    if (!isOpen() || handle < 0)
        return std::nullopt;
    // The listing's own descriptor, which closedir closes; this folder's
    // stays open for the entries.
    const int listed = ::openat(handle, ".", ReadFlags | O_DIRECTORY);
    DIR* dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return std::nullopt;
    }
    const struct Closer {
        DIR* dir;
        ~Closer() { ::closedir(dir); }
    } closer {dir};
    std::vector<FolderEntry> found;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const char* name = entry->d_name;
        if (name[0] == '.')
            continue;
        // The listing's own type where the file system gives one, which
        // saves a look at every file that is not wanted.
        FileKind kind = entry->d_type == DT_REG ? FileKind::Regular
            : entry->d_type == DT_DIR ? FileKind::Folder
            : entry->d_type == DT_UNKNOWN ? FileKind::Missing
                                          : FileKind::Other;
        const QString shownName = QFile::decodeName(name);
        if (kind != FileKind::Folder && kind != FileKind::Missing && !wanted(shownName))
            continue;
        FileIdentity identity;
        if (kind == FileKind::Folder || kind == FileKind::Missing || kind == FileKind::Other) {
            struct stat status { };
            if (::fstatat(handle, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue; // gone since it was listed
                return std::nullopt;
            }
            kind = kindOfMode(status.st_mode);
            identity = identityOf(status);
        }
        if (kind == FileKind::Folder || wanted(shownName))
            found.push_back({shownName, QByteArray(name), kind, identity});
    }
    if (errno != 0)
        return std::nullopt;
    std::ranges::sort(found, [](const FolderEntry& a, const FolderEntry& b) {
        return std::tie(a.name, a.nativeName) < std::tie(b.name, b.nativeName);
    });
    return found;
}

FileRead Folder::read(const FolderEntry& entry, qint64 most, std::chrono::milliseconds time) const
{
    const char* name = entry.nativeName.constData();
    const int file = ::openat(handle, name, ReadFlags | O_NOFOLLOW);
    if (file < 0)
        return notOpened(errno, handle, name, false);
    return readOpened(file, most, time);
}
#endif

Folder::Folder(QString path)
    : shown(std::move(path))
{
}

Folder::Folder(Folder&& other) noexcept
    : shown(std::move(other.shown))
    , why(other.why)
    , what(other.what)
    , handle(std::exchange(other.handle, -1))
{
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    std::swap(shown, other.shown);
    std::swap(why, other.why);
    std::swap(what, other.what);
    std::swap(handle, other.handle);
    return *this;
}

Folder Folder::failed(Failure failure, FileKind kind) &&
{
    why = failure;
    what = kind;
    return std::move(*this);
}

QString Folder::pathOf(const FolderEntry& entry) const
{
    return shown + u'/' + entry.name;
}

SettingsLocations settingsLocations()
{
    SettingsLocations locations;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        locations.files << folder + u"/Melvaro2/Melvaro2.conf"_s;
    locations.usersFile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + u"/Melvaro2/Melvaro2.conf"_s;
#if defined(Q_OS_WIN)
    locations.policyKey = u"Software\\Policies\\Melvaro2"_s;
#else
    locations.policyFile = u"/etc/Melvaro2/richtlinien.conf"_s;
#endif
    return locations;
}

std::optional<QHash<QString, QString>> registryValues(RegistryHive hive, const QString& key)
{
#if defined(Q_OS_WIN)
    const bool machine = hive == RegistryHive::LocalMachine;
    HKEY handle = nullptr;
    // The 64-bit view, which QSettings reads.
    if (RegOpenKeyExW(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
            reinterpret_cast<const wchar_t*>(key.utf16()), 0, KEY_READ | KEY_WOW64_64KEY, &handle)
        != ERROR_SUCCESS)
        return std::nullopt;
    RegCloseKey(handle);
    const QSettings registry(
        (machine ? u"HKEY_LOCAL_MACHINE\\"_s : u"HKEY_CURRENT_USER\\"_s) + key, QSettings::NativeFormat);
    QHash<QString, QString> values;
    for (const QString& name : registry.allKeys()) {
        const QVariant value = registry.value(name);
        values.insert(name,
            value.typeId() == QMetaType::QStringList ? value.toStringList().join(u", "_s) : value.toString());
    }
    return values;
#else
    Q_UNUSED(hive);
    Q_UNUSED(key);
    return std::nullopt;
#endif
}

QString loginName()
{
#if defined(Q_OS_WIN)
    // A Windows login has at most 256 characters (UNLEN), and the count
    // includes the closing null.
    wchar_t name[257];
    DWORD size = DWORD(std::size(name));
    if (!GetUserNameW(name, &size) || size <= 1)
        return {};
    return QString::fromWCharArray(name, int(size - 1));
#else
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(suggested > 0 ? suggested : 4096));
    struct passwd entry { };
    struct passwd* found = nullptr;
    while (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
        && buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    return found && found->pw_name ? QString::fromLocal8Bit(found->pw_name) : QString();
#endif
}

Account accountNamed(const QString& login)
{
    Account account {login, {}};
#if defined(Q_OS_WIN)
    return account;
#else
    const QByteArray name = login.toLocal8Bit();
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(std::size_t(suggested > 0 ? suggested : 4096));
    struct passwd entry { };
    struct passwd* found = nullptr;
    while (::getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) == ERANGE
        && buffer.size() < 1024 * 1024)
        buffer.resize(buffer.size() * 2);
    if (!found)
        return account;
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    while (::getgrouplist(name.constData(), found->pw_gid, groups.data(), &count) < 0 && count < 65536) {
        groups.resize(std::size_t(std::max(count, int(groups.size()) * 2)));
        count = int(groups.size());
    }
    groups.resize(std::size_t(std::max(count, 0)));
    std::vector<char> groupBuffer(4096);
    for (const gid_t gid : groups) {
        struct group group { };
        struct group* named = nullptr;
        int failure = 0;
        while ((failure = ::getgrgid_r(gid, &group, groupBuffer.data(), groupBuffer.size(), &named)) == ERANGE
            && groupBuffer.size() < 1024 * 1024)
            groupBuffer.resize(groupBuffer.size() * 2);
        if (failure == 0 && named && named->gr_name)
            account.groups << QString::fromLocal8Bit(named->gr_name);
    }
    return account;
#endif
}

Account thisAccount()
{
#if defined(Q_OS_WIN)
    Account account {loginName(), {}};
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return account;
    DWORD size = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size > 0 && GetTokenInformation(token, TokenGroups, buffer.data(), size, &size)) {
        const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
        for (DWORD i = 0; i < groups->GroupCount; ++i) {
            const SID_AND_ATTRIBUTES& group = groups->Groups[i];
            if ((group.Attributes & SE_GROUP_ENABLED) == 0 || (group.Attributes & SE_GROUP_LOGON_ID) != 0)
                continue;
            wchar_t name[257];
            wchar_t domain[257];
            DWORD nameSize = DWORD(std::size(name));
            DWORD domainSize = DWORD(std::size(domain));
            SID_NAME_USE use {};
            if (!LookupAccountSidW(nullptr, group.Sid, name, &nameSize, domain, &domainSize, &use))
                continue;
            const QString shortName = QString::fromWCharArray(name, int(nameSize));
            account.groups << shortName;
            if (domainSize > 0)
                account.groups << QString::fromWCharArray(domain, int(domainSize)) + u'\\' + shortName;
        }
    }
    CloseHandle(token);
    return account;
#else
    return accountNamed(loginName());
#endif
}

Removed removeRegularFile(const QString& folder, const QString& name)
{
#if defined(Q_OS_WIN)
    const QString path = QDir(folder).filePath(name);
    if (const FileKind kind = kindOf(path); kind != FileKind::Regular)
        return {kind};
    if (!DeleteFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16())))
        return {FileKind::Regular, Language::systemReason(int(GetLastError()))};
    return {};
#else
    const int dir
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return {errno == ELOOP || errno == ENOTDIR ? FileKind::Link : FileKind::Missing,
            Language::systemReason(errno)};
    const QByteArray file = QFile::encodeName(name);
    Removed removed;
    struct stat status { };
    if (::fstatat(dir, file.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        removed = {
            FileKind::Missing, errno == ENOENT ? std::nullopt : std::optional(Language::systemReason(errno))};
    else if (removed.kind = kindOfMode(status.st_mode);
             removed.kind == FileKind::Regular && ::unlinkat(dir, file.constData(), 0) != 0)
        removed.failure = Language::systemReason(errno);
    ::close(dir);
    return removed;
#endif
}

}
