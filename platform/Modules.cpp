// SPDX-License-Identifier: GPL-3.0-or-later
#include "Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

using namespace Qt::Literals::StringLiterals;

namespace Modules {

namespace {

// Where a module is: the installed module folder, relative to the program
// (MELVARO_MODULE_DIR, set by CMake), and the program's own folder, where
// the build tree and the Windows program keep them.
QStringList folders()
{
    const QString program = QCoreApplication::applicationDirPath();
    QStringList found;
    for (const QString& folder : {QDir(program).filePath(QStringLiteral(MELVARO_MODULE_DIR)), program}) {
        const QString clean = QDir::cleanPath(folder);
        if (!found.contains(clean))
            found.append(clean);
    }
    return found;
}

QString fileName(const QString& name)
{
#ifdef Q_OS_WIN
    return u"melvaro2-"_s + name + u".dll"_s;
#else
    return u"melvaro2-"_s + name + u".so"_s;
#endif
}

}

std::variant<QFunctionPointer, QString> entry(const QString& name)
{
    // A program without its application object has no folder of its own.
    if (!QCoreApplication::instance())
        return u"%1: kein Programmordner"_s.arg(fileName(name));
    const QStringList searched = folders();
    for (const QString& folder : searched) {
        const QString path = QDir(folder).filePath(fileName(name));
        if (!QFileInfo(path).isFile())
            continue;
        QLibrary library(path);
        if (!library.load())
            return library.errorString();
        if (QFunctionPointer function = library.resolve(EntryPoint))
            return function;
        return u"%1: %2 fehlt"_s.arg(path, QString::fromLatin1(EntryPoint));
    }
    return u"%1 fehlt in %2"_s.arg(fileName(name), searched.join(u", "_s));
}

}
