// SPDX-License-Identifier: GPL-3.0-or-later
// The system's regional settings. On POSIX systems the C library holds them
// (what `date +%x` prints there); Qt formats dates from tables of its own,
// which differ from it (German: 16.12.26 against 16.12.2026). This is the
// one place of the kit that asks the C library; on Windows it asks the
// user's regional settings (System::regionalShortDate).
#pragma once

#include <QDate>
#include <QString>

namespace Regional {
// The date in the short date format of the current time settings (LC_ALL,
// LC_TIME, LANG, in this order; on Windows the user's regional settings).
// Where the C library lacks that locale, Qt's own format for the same locale.
QString shortDate(const QDate& date);
}
