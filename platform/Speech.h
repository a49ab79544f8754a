// SPDX-License-Identifier: GPL-3.0-or-later
// Speech and sound for a dictation and for reading a page aloud: a German
// voice that says a text, at the normal pace or slowly, and the teacher's
// own recording of it played back. Qt's speech and multimedia libraries
// live in a module of their own (see Modules.h), so only a run that speaks
// loads them; the built-in exercise never does.
//
// Where the module, the voice or the sound is missing, Speech::open() still
// gives an object: it says so in German (noVoice(), and the failure of each
// say() or play()), and nothing waits or crashes.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <variant>

class Speech {
public:
    enum class Pace { Normal, Slow };

    // How a say() or play() ended: spoken or played to its end, or why not,
    // in a German sentence a pupil or a teacher may read.
    struct Ending {
        bool played = false;
        QString failure = {};
    };
    using Done = std::function<void(const Ending&)>;

    virtual ~Speech() = default;

    // Why say() cannot speak German here, a sentence for a box or a note
    // ("Auf diesem Rechner gibt es keine deutsche Stimme."), or empty where
    // it can. A recording may still play.
    // The voice is prepared on a thread of its own, which took about a
    // second (speech-dispatcher lists thousands of voices): noVoice() waits
    // for that, the first time. ready() says whether it would not wait; a
    // page that opens speech ahead of its first sentence never waits, and a
    // say() before then is spoken once the voice is ready.
    virtual QString noVoice() const = 0;
    virtual bool ready() const = 0;
    bool hasGermanVoice() const { return noVoice().isEmpty(); }

    // Speaks `text` in German; `done` runs on the event loop once it has
    // been spoken or has failed, never inside the call. One thing at a time:
    // a say() or play() ends what was under way, whose `done` then never
    // comes.
    virtual void say(const QString& text, Pace pace, Done done) = 0;
    // Plays the recording in `file` (WAV), as say() speaks.
    virtual void play(const QString& file, Done done) = 0;
    // Ends what is under way, if anything; its `done` never comes. So does
    // destroying the object.
    virtual void stop() = 0;
    // A say() or play() is under way: started, and its `done` not yet run.
    virtual bool busy() const = 0;

    // The speech module's speech, or why the module could not be loaded.
    static std::variant<std::unique_ptr<Speech>, QString> load();
    // The module's speech, or one that speaks nothing and says why the
    // module is missing: never null.
    static std::unique_ptr<Speech> open();
    // Speech that speaks and plays nothing: noVoice() and every call's
    // failure are `reason`.
    static std::unique_ptr<Speech> silent(const QString& reason);
};
