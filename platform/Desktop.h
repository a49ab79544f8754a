// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's own services, the part of the platform that needs Qt
// Widgets: the system's beep, and for the teacher's overview started from
// the menu the folder chooser, a wait that shows its progress once it
// lasts, a notice, the user's documents folder, and opening a file with the
// system's viewer. The real Services (Services::system()) are defined here,
// with the beep.
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace Desktop {
// The system's sound for a wrong move (MessageBeep(MB_OK) on Windows).
void beep();
std::optional<QString> chooseFolder(const QString& title, const QString& start);
// A file to read, and a file to write, which Qt's dialog asks about before
// it replaces one; `filter` as QFileDialog takes it.
std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter);
std::optional<QString> chooseNewFile(const QString& title, const QString& start, const QString& filter);
// Runs `work` on a thread of its own; a progress box shows when it lasts
// longer than a moment, and the events go on meanwhile.
void waitFor(const QString& text, const std::function<void()>& work);
void notice(const QString& title, const QString& text, bool failure);
QString documentsFolder();
bool openWithViewer(const QString& path);
}
