// SPDX-License-Identifier: GPL-3.0-or-later
#include "Regional.h"

#include "System.h"

#include <QByteArray>
#include <QLocale>
#include <optional>

#if __has_include(<langinfo.h>)
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#define MELVARO_HAVE_LANGINFO 1
#else
#define MELVARO_HAVE_LANGINFO 0
#endif

namespace {

#if MELVARO_HAVE_LANGINFO

// The C library's short date of the time settings the environment names;
// nothing when it does not have that locale.
std::optional<QString> cLibraryShortDate(const QDate& date)
{
    // "" reads LC_ALL, LC_TIME and LANG as the C library does at start-up.
    const locale_t settings = newlocale(LC_TIME_MASK, "", locale_t(nullptr));
    if (!settings)
        return std::nullopt;
    std::tm day {};
    day.tm_year = date.year() - 1900;
    day.tm_mon = date.month() - 1;
    day.tm_mday = date.day();
    day.tm_wday = date.dayOfWeek() % 7;
    day.tm_yday = date.dayOfYear() - 1;
    char text[256];
    const std::size_t length = strftime_l(text, sizeof text, nl_langinfo_l(D_FMT, settings), &day, settings);
    const bool utf8 = qstrcmp(nl_langinfo_l(CODESET, settings), "UTF-8") == 0;
    freelocale(settings);
    if (length == 0)
        return std::nullopt;
    return utf8 ? QString::fromUtf8(text, qsizetype(length))
                : QString::fromLocal8Bit(text, qsizetype(length));
}

// The locale the time settings name, for Qt's tables.
QLocale timeSettings()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const QString name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            return QLocale(name);
    }
    return QLocale::c();
}

#endif

}

QString Regional::shortDate(const QDate& date)
{
#if MELVARO_HAVE_LANGINFO
    if (const auto text = cLibraryShortDate(date))
        return *text;
    return timeSettings().toString(date, QLocale::ShortFormat);
#else
    if (const auto text = System::regionalShortDate(date))
        return *text;
    return QLocale::system().toString(date, QLocale::ShortFormat);
#endif
}
