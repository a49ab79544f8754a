// SPDX-License-Identifier: GPL-3.0-or-later
#include "Arguments.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <algorithm>
#include <functional>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#endif

using namespace Qt::Literals::StringLiterals;

#if defined(Q_OS_LINUX)
namespace {

bool isUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// The argument as Qt reads it, or the way to what its bytes name.
QString argument(const QByteArray& bytes, QHash<QString, QString>& shown)
{
    if (!isUtf8(bytes)) {
        // --option=value (or -option=value): the value is the name.
        const qsizetype equals = bytes.startsWith('-') ? bytes.indexOf('=') : -1;
        const QByteArray name = bytes.mid(equals + 1);
        // Kept open for the program's life: the path lives as long.
        const int descriptor = ::open(name.constData(), O_PATH | O_CLOEXEC);
        if (descriptor >= 0) {
            const QString path = u"/proc/self/fd/%1"_s.arg(descriptor);
            shown.insert(path, QString::fromLatin1(name));
            return QString::fromLocal8Bit(bytes.left(equals + 1)) + path;
        }
    }
    return QString::fromLocal8Bit(bytes);
}

}
#endif

QString Arguments::shownIn(QString text) const
{
    // The longest first: /proc/self/fd/3 is the start of /proc/self/fd/31.
    QStringList paths = shown.keys();
    std::ranges::sort(paths, std::greater {}, &QString::size);
    for (const QString& path : paths)
        text.replace(path, shown.value(path));
    return text;
}

Arguments readArguments(int argc, char* argv[])
{
    Arguments arguments;
#if defined(Q_OS_LINUX)
    for (int i = 0; i < argc; ++i)
        arguments.list << argument(QByteArray(argv[i]), arguments.shown);
#else
    // Windows gives Qt the command line in UTF-16, whole.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    arguments.list = QCoreApplication::arguments();
#endif
    return arguments;
}
