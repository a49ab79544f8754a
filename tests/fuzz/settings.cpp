// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the user's settings file and the administrator's policy
// file (the input split at its first NUL): the options and the exercise's
// choice are read from them without a crash, a leak or undefined
// behaviour, and without an application object, as the modes without a
// display read them; the file's reader is also given the user's part
// alone. Each input gets fresh folders, so that nothing read of one input
// stays for the next.
#include "app/Options.h"
#include "app/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace {

bool put(const QString& path, const QByteArray& bytes)
{
    if (!QDir().mkpath(path.section(u'/', 0, -2)))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

// What the reader says on standard error is the administrator's; the
// fuzzer's output stays readable without it.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = input.indexOf('\0');
    const QByteArray user = split < 0 ? input : input.left(split);
    const QByteArray policy = split < 0 ? QByteArray() : input.mid(split + 1);
    (void)readSettingsFile(user);
    QTemporaryDir root;
    if (!root.isValid())
        std::abort();
    const QString config = root.filePath(u"config"_s);
    if (!put(config + u"/Melvaro2/Melvaro2.conf"_s, user)
        || (split >= 0 && !put(root.filePath(u"policy/etc/Melvaro2/richtlinien.conf"_s), policy)))
        std::abort();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(root.filePath(u"none"_s)));
    qputenv("MELVARO_POLICY_ROOT", QFile::encodeName(root.filePath(u"policy"_s)));
    const QStringList arguments {u"Melvaro2"_s};
    (void)readOptions(arguments);
    (void)readExerciseChoice(arguments);
    return 0;
}
