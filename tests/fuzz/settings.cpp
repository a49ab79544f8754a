// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as the user's settings file and the administrator's policy
// file (the input split at its first NUL): the options (where results go,
// the exercise, the name before the run, the accommodations the policy
// gives an account) are read from them without a crash, a leak or
// undefined behaviour, and without an application object, as the start-up
// reads them before any window, with and without options that a policy
// may lock; the file's reader is also given the user's part alone. Each input gets fresh folders, so that
// nothing read of one input stays for the next.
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
    System::SettingsLocations locations;
    locations.usersFile = root.filePath(u"config/Melvaro2/Melvaro2.conf"_s);
    locations.files = {locations.usersFile};
    locations.policyFile = root.filePath(u"policy/etc/Melvaro2/richtlinien.conf"_s);
    if (!put(locations.usersFile, user) || (split >= 0 && !put(locations.policyFile, policy)))
        std::abort();
    // An account in the policy's sections, without asking the system.
    const auto account = [] { return System::Account {u"lea"_s, {u"lrs"_s}}; };
    (void)readOptions({u"Melvaro2"_s}, locations, account);
    (void)readOptions(
        {u"Melvaro2"_s, u"--results"_s, u"~/x"_s, u"--lrs"_s, u"http://x/"_s}, locations, account);
    return 0;
}
