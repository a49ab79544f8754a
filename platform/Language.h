// SPDX-License-Identifier: GPL-3.0-or-later
// German where Qt or the system would speak English: Qt's own texts (the
// standard dialogs' buttons, the help's headings, its reasons) from Qt's
// translations, and the system's reasons for a failed file call from a
// table of our own, since the system words them in the machine's language,
// which on a school's server is often English.
#pragma once

#include <QFileDevice>
#include <QString>

namespace Language {
// Loads Qt's German texts into the running application: on Windows from
// the folder `translations` beside the program, elsewhere from the folder
// where the system keeps Qt's translations (Debian's
// qt6-translations-l10n). False where they are missing; Qt's English
// texts stay then.
bool useGermanQt();

// The system's reason for a failure in German: `code` is an errno, on
// Windows a system error code (GetLastError). Lower case, to follow a
// colon or stand in brackets.
QString systemReason(int code);

// Why the file's last call failed, in German: Qt words a failed system call
// in the system's words (qt_error_string), which are looked up here; its
// own texts come German from its translations.
QString fileReason(const QFileDevice& file);
}
