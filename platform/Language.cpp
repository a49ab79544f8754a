// SPDX-License-Identifier: GPL-3.0-or-later
#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cerrno>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts failures of the system and of files into German, and installs Qt's own German texts. Both
// lookups walk the one table compiled in for the platform: systemReason() compares error codes,
// fileReason() compares texts, because a QFileDevice hands out its error as text. What the table
// lacks still gets an answer, from the system's or Qt's wording. useGermanQt() bears on that
// wording, so it belongs before the first failure is reported.
struct Reason {
    int code;
    const char16_t* text;
};

// The reasons a pupil's results folder, a class's runs or a set file meet:
// a share that is full, gone or read-only, a name that is taken or too
// long, a file that another program holds.
#if defined(Q_OS_WIN)
constexpr Reason Reasons[] = {
    {ERROR_FILE_NOT_FOUND, u"die Datei gibt es nicht"},
    {ERROR_PATH_NOT_FOUND, u"den Ordner gibt es nicht"},
    {ERROR_TOO_MANY_OPEN_FILES, u"zu viele offene Dateien"},
    {ERROR_ACCESS_DENIED, u"keine Berechtigung"},
    {ERROR_NOT_ENOUGH_MEMORY, u"nicht genug Arbeitsspeicher"},
    {ERROR_OUTOFMEMORY, u"nicht genug Arbeitsspeicher"},
    {ERROR_WRITE_PROTECT, u"der Datenträger ist schreibgeschützt"},
    {ERROR_NOT_READY, u"das Laufwerk ist nicht bereit"},
    {ERROR_SHARING_VIOLATION, u"die Datei wird von einem anderen Programm benutzt"},
    {ERROR_LOCK_VIOLATION, u"die Datei ist von einem anderen Programm gesperrt"},
    {ERROR_HANDLE_DISK_FULL, u"kein Platz mehr auf dem Datenträger"},
    {ERROR_DISK_FULL, u"kein Platz mehr auf dem Datenträger"},
    {ERROR_BAD_NETPATH, u"der Netzwerkpfad ist nicht zu finden"},
    {ERROR_BAD_NET_NAME, u"die Netzwerkfreigabe ist nicht zu finden"},
    {ERROR_NETNAME_DELETED, u"die Verbindung zur Netzwerkfreigabe ist abgebrochen"},
    {ERROR_UNEXP_NET_ERR, u"ein Fehler im Netzwerk"},
    {ERROR_NETWORK_ACCESS_DENIED, u"keine Berechtigung auf der Netzwerkfreigabe"},
    {ERROR_SEM_TIMEOUT, u"die Zeit ist abgelaufen"},
    {ERROR_FILE_EXISTS, u"eine Datei dieses Namens gibt es schon"},
    {ERROR_ALREADY_EXISTS, u"eine Datei dieses Namens gibt es schon"},
    {ERROR_INVALID_NAME, u"der Name ist ungültig"},
    {ERROR_FILENAME_EXCED_RANGE, u"der Name ist zu lang"},
    {ERROR_DIRECTORY, u"das ist kein Ordner"},
    {ERROR_DIR_NOT_EMPTY, u"der Ordner ist nicht leer"},
    {ERROR_CANT_ACCESS_FILE, u"auf die Datei kann nicht zugegriffen werden"},
};
#else
// The codes are errno values. Several may share one text, as EBUSY and ETXTBSY do, but the first
// match wins, so a second row for the same number would never be reached. On Linux EWOULDBLOCK
// equals EAGAIN and ENOTSUP equals EOPNOTSUPP, so they need no rows.
constexpr Reason Reasons[] = {
    {ENOENT, u"die Datei oder den Ordner gibt es nicht"},
    {EACCES, u"keine Berechtigung"},
    {EPERM, u"nicht erlaubt"},
    {EISDIR, u"das ist ein Ordner"},
    {ENOTDIR, u"ein Teil des Pfads ist kein Ordner"},
    {ENOSPC, u"kein Platz mehr auf dem Datenträger"},
    {EDQUOT, u"der Speicherplatz des Kontos ist aufgebraucht"},
    {EFBIG, u"die Datei ist zu groß"},
    {EROFS, u"der Datenträger ist schreibgeschützt"},
    {EEXIST, u"eine Datei dieses Namens gibt es schon"},
    {ENOTEMPTY, u"der Ordner ist nicht leer"},
    {ENAMETOOLONG, u"der Name ist zu lang"},
    {ELOOP, u"der Pfad führt über eine Verknüpfung"},
    {EXDEV, u"die Ordner liegen auf verschiedenen Datenträgern"},
    {EBUSY, u"die Datei ist belegt"},
    {ETXTBSY, u"die Datei ist belegt"},
    {EMFILE, u"zu viele offene Dateien"},
    {ENFILE, u"zu viele offene Dateien im System"},
    {ENOMEM, u"nicht genug Arbeitsspeicher"},
    {EIO, u"ein Ein- oder Ausgabefehler des Datenträgers"},
    {ENXIO, u"das Gerät ist nicht erreichbar"},
    {ENODEV, u"das Gerät ist nicht erreichbar"},
    {ESTALE, u"die Verbindung zur Netzwerkfreigabe ist veraltet"},
    {ETIMEDOUT, u"die Zeit ist abgelaufen"},
    {EHOSTUNREACH, u"der Server ist nicht zu erreichen"},
    {ENETUNREACH, u"das Netzwerk ist nicht zu erreichen"},
    {ECONNREFUSED, u"der Server nimmt keine Verbindung an"},
    {ECONNRESET, u"die Verbindung ist abgebrochen"},
    {EAGAIN, u"die Datei ist gerade gesperrt"},
    {EINTR, u"unterbrochen"},
    {EINVAL, u"ungültige Angabe"},
    {EOPNOTSUPP, u"das Dateisystem kann das nicht"},
};
#endif

}

namespace Language {

// Needs the application object to exist: it becomes the translator's parent, and Qt refuses to
// install a translator without it.
bool useGermanQt()
{
#if defined(Q_OS_WIN)
    // A program installed by copying has no Qt prefix to ask.
    const QString folder = QCoreApplication::applicationDirPath() + u"/translations"_s;
#else
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#endif
    // The application owns it and ends it with itself.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(u"qtbase_de"_s, folder) && QCoreApplication::installTranslator(translator))
        return true;
    // Nothing uses a translator that did not load or was not installed; left alone it would stay
    // with the application until the end.
    delete translator;
    return false;
}

// `code` is errno, or on Windows the value of GetLastError(). On Linux 28 is ENOSPC and gives
// "kein Platz mehr auf dem Datenträger".
QString systemReason(int code)
{
    for (const Reason& reason : Reasons) {
        if (reason.code == code)
            return QString::fromUtf16(reason.text);
    }
    // The number goes in first and the system's text last, so that a percent sign in that text is
    // not taken for a placeholder.
    return u"Fehler %1 des Systems (%2)"_s.arg(code).arg(qt_error_string(code));
}

// To be called right after the failure, before another operation on the file changes its error
// text; Disk::append() therefore asks before it resizes the file back.
QString fileReason(const QFileDevice& file)
{
    const QString said = file.errorString();
    for (const Reason& reason : Reasons) {
        // Matches only where Qt took the file's text unchanged from the system's, and while both
        // are in the same language.
        if (said == qt_error_string(reason.code))
            return QString::fromUtf16(reason.text);
    }
    // Messages that are Qt's own, not the system's, match no row and stay as Qt words them.
    return said;
}

}
