// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that calls what only some systems have: fontconfig, the
// folder where Debian keeps Wine's fonts, and CUPS. Each part is compiled
// only where its library exists (MELVARO_HAVE_FONTCONFIG, MELVARO_HAVE_CUPS,
// set by CMake); elsewhere it does nothing and Qt's portable path holds.
#pragma once

#include <chrono>
#include <cstdint>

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

// An exclusive lock on a file, kept by the operating system for this
// process: other programs wait for it, and it goes with the process however
// that ends, so a program killed while it holds the lock keeps no one out.
class FileLock {
public:
    explicit FileLock(const QString& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Creates the file if need be and waits up to `wait` for the lock;
    // false when the file cannot be opened or the wait runs out.
    bool take(std::chrono::milliseconds wait);
    // Whether the file could be opened at all (a lock that is busy was).
    bool opened() const { return handle != NoHandle; }

private:
    static constexpr std::intptr_t NoHandle = -1;
    QString path;
    std::intptr_t handle = NoHandle;
    bool held = false;
};
}
