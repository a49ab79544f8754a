// SPDX-License-Identifier: GPL-3.0-or-later
#include "Speech.h"

#include "Modules.h"

#include <QCoreApplication>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Speech where the module is missing (deleted from the program's folder,
// say): every call fails, on the event loop as
// the module's would, with the one reason.
class NoSpeech final : public Speech {
public:
    explicit NoSpeech(QString reason)
        : reason(std::move(reason))
    {
    }

    QString noVoice() const override { return reason; }
    bool ready() const override { return true; }
    void say(const QString&, Pace, Done done) override { fail(std::move(done)); }
    void play(const QString&, Done done) override { fail(std::move(done)); }
    void stop() override
    {
        // A timer already queued still fires, but finds its number outdated and drops its `done`.
        ++generation;
        pending = false;
    }
    bool busy() const override { return pending; }

private:
    void fail(Done done)
    {
        // Also supersedes a call still waiting: after say() takes 1 and play() takes 2, the first
        // timer sees 1 != 2 and returns.
        const int mine = ++generation;
        pending = true;
        // Even at zero delay the timer fires from the event loop, so `done` never runs inside
        // say() or play().
        QTimer::singleShot(0, &anchor, [this, mine, done = std::move(done)] {
            if (mine != generation)
                return;
            // Cleared before `done` runs, since `done` may start the next say(); clearing
            // afterwards would wipe out that call's pending state.
            pending = false;
            if (done)
                done({.played = false, .failure = reason});
        });
    }

    QString reason;
    QObject anchor; // its timers end with it
    int generation = 0;
    bool pending = false;
};

}

std::variant<std::unique_ptr<Speech>, QString> Speech::load()
{
    return Modules::make<Speech>(u"speech"_s);
}

std::unique_ptr<Speech> Speech::open()
{
    std::variant<std::unique_ptr<Speech>, QString> loaded = load();
    // A module can load and still make nothing, so the pointer is tested as well as the variant's
    // alternative.
    if (auto* speech = std::get_if<std::unique_ptr<Speech>>(&loaded); speech && *speech)
        return std::move(*speech);
    // Null when the module loaded but its entry point gave a null object.
    const QString* why = std::get_if<QString>(&loaded);
    qWarning("Sprachausgabe: %s", qPrintable(why ? *why : u"das Modul gab keine"_s));
    return silent(u"Diesem Programm fehlt die Sprachausgabe."_s);
}

std::unique_ptr<Speech> Speech::silent(const QString& reason)
{
    return std::make_unique<NoSpeech>(reason);
}
