// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"

#include "Services.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#if defined(Q_OS_WIN)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

// Wraps the desktop's sound, dialogs and viewer in plain functions and adds the beep to the
// Services that withoutDesk() builds. The choosers turn the empty answer of a cancelled dialog
// into nullopt. The dialogs and waitFor() return only when they are done, but run an event loop
// meanwhile, so other events can reach the program during the call. They need a QApplication and
// its main thread.
Services Services::system()
{
    Services services = withoutDesk();
    services.beep = Desktop::beep;
    return services;
}

namespace Desktop {

void beep()
{
#if defined(Q_OS_WIN)
    MessageBeep(MB_OK);
#else
    QApplication::beep();
#endif
}

std::optional<QString> chooseFolder(const QString& title, const QString& start)
{
    const QString folder = QFileDialog::getExistingDirectory(nullptr, title, start);
    return folder.isEmpty() ? std::nullopt : std::optional(folder);
}

std::optional<QString> chooseFile(const QString& title, const QString& start, const QString& filter)
{
    const QString file = QFileDialog::getOpenFileName(nullptr, title, start, filter);
    return file.isEmpty() ? std::nullopt : std::optional(file);
}

std::optional<QString> chooseNewFile(const QString& title, const QString& start, const QString& filter)
{
    const QString file = QFileDialog::getSaveFileName(nullptr, title, start, filter);
    return file.isEmpty() ? std::nullopt : std::optional(file);
}

void waitFor(const QString& text, const std::function<void()>& work)
{
    const std::unique_ptr<QThread> thread(QThread::create(work));
    // Without a button text the box cannot be cancelled, and the range 0 to 0 makes it show
    // activity instead of a share done.
    QProgressDialog progress(text, {}, 0, 0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(int(std::chrono::milliseconds(700).count()));
    QEventLoop loop;
    // Queued from the thread's end: it arrives once the loop runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    // The box counts its minimum duration from the first value it is given.
    progress.setValue(0);
    loop.exec();
    // `finished` is sent just before the thread really ends, and a QThread must not be destroyed
    // while it still runs.
    thread->wait();
}

void notice(const QString& title, const QString& text, bool failure)
{
    QMessageBox box(failure ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok);
    box.exec();
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool openWithViewer(const QString& path)
{
    // fromLocalFile() also handles characters such as "#", which would otherwise start a fragment
    // of the URL.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}
