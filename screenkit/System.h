// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that calls what only some systems have: fontconfig, the
// folder where Debian keeps Wine's fonts, and CUPS. Each part is compiled
// only where its library exists (MELVARO_HAVE_FONTCONFIG, MELVARO_HAVE_CUPS,
// set by CMake); elsewhere it does nothing and Qt's portable path holds.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace System {
// Gives fontconfig the program's own small configuration instead of the
// system's; takes effect only before the first font is looked up.
void useOwnFontConfiguration();
// Font files with the metrics of the layouts' faces that the font database
// does not find by itself.
QStringList substituteFontFiles();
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
}
