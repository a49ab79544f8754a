// SPDX-License-Identifier: GPL-3.0-or-later
#include "Suite.h"

#include "platform/Fonts.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

// The sanitizers read their options when the process starts, from their
// variables or else from these functions; a program a suite starts gets
// them as variables.
// strstr unchecked: speech-dispatcher's client library splits its list of
// some thousand voices with strstr, and the checked one measures the whole
// rest of the list at each call, which took minutes.
constexpr const char* AddressSanitizerOptions = "detect_leaks=1:abort_on_error=0:intercept_strstr=0";
constexpr const char* LeakSanitizerOptions
    = "suppressions=" MELVARO_TESTS_SOURCE_DIR "/lsan.supp:print_suppressions=0";
// Without halt_on_error the sanitizer prints its finding and lets the process run on, so a suite
// could still end with 0.
constexpr const char* UndefinedSanitizerOptions = "print_stacktrace=1:halt_on_error=1";

}

#if defined(__SANITIZE_ADDRESS__)
extern "C" {
// The sanitizer runtimes find these functions by their C names and nothing here calls them, so the
// used attribute keeps them from being dropped.
__attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    return AddressSanitizerOptions;
}
__attribute__((used, visibility("default"))) const char* __lsan_default_options()
{
    return LeakSanitizerOptions;
}
__attribute__((used, visibility("default"))) const char* __ubsan_default_options()
{
    return UndefinedSanitizerOptions;
}
}
#endif

void prepareSuite()
{
    // Replaces a platform the caller has set, unlike the sanitizers' variables below.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" MELVARO_TESTS_SOURCE_DIR "/offscreen.json");
#if defined(__SANITIZE_ADDRESS__)
    const struct {
        const char* name;
        const char* options;
    } sanitizers[] = {
        {"ASAN_OPTIONS", AddressSanitizerOptions},
        {"LSAN_OPTIONS", LeakSanitizerOptions},
        {"UBSAN_OPTIONS", UndefinedSanitizerOptions},
    };
    // This process has read its options by now; the variables are for the programs it starts. One
    // already set wins whole, without being merged with these.
    for (const auto& [name, options] : sanitizers) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, options);
    }
#endif
    Fonts::useOwnConfiguration();
}

ToolOutput runTool(
    const QString& program, const QStringList& arguments, QProcess::ProcessChannelMode channels)
{
    QProcess process;
    process.setProcessChannelMode(channels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // A tool that did not start, crashed or ran over two minutes gives exitCode -1 and no output.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

ToolOutput runWithoutDisplay(const QString& program, const QStringList& arguments, const QStringList& asUser)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the offscreen platform that prepareSuite() set.
    for (const QString& name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        environment.remove(name);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // setpriv reads its own options up to the program's name, so asUser comes first.
    if (asUser.isEmpty())
        process.start(program, arguments);
    else
        process.start(u"setpriv"_s, asUser + QStringList {program} + arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

QStringList mappedLibraries(const QString& part)
{
    QFile maps(u"/proc/self/maps"_s);
    QStringList found;
    // An empty list would read as no such library being mapped, so the failure is returned as an
    // entry.
    if (!maps.open(QIODevice::ReadOnly))
        return {u"/proc/self/maps unreadable"_s};
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The fields before the path hold no slash. Lines without one, such as [heap], are dropped
        // below, and a library mapped in several segments is listed once.
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.contains(part) && !found.contains(path))
            found << path;
    }
    return found;
}
