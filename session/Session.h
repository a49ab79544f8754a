// SPDX-License-Identifier: GPL-3.0-or-later
// What one run holds besides its screens: the points of the stage pass under
// way, the session clock's count, the random numbers the stages draw, and a
// record of every answer given and of every checkpoint's verdict. The
// screens report to it as the pupil answers; whatever writes results out
// reads it and never a widget.
#pragma once

#include "MistakeKinds.h"
#include "Rules.h"
#include "platform/Runtime.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A run's id as files, tables and statements spell it.
inline QString runIdText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

// A word of a dictated sentence as it was judged.
enum class WordVerdict {
    Right,
    Wrong, // typed in the place of a word of the sentence, but not as it is written
    Missing, // a word of the sentence not typed
    Extra, // a word typed that the sentence does not have there
};

struct JudgedWord {
    WordVerdict verdict;
    QString typed = {}; // as typed; empty where missing
    QString right = {}; // as the sentence writes it; empty where extra
    // A word not written as the sentence has it: its kinds of mistake.
    MistakeKinds kinds = {};
    bool operator==(const JudgedWord&) const = default;
};

// Sorts a dictated sentence's words into their kinds of mistake, as
// `classifyForm` sorts a form against its right one: a word written wrong
// by its right form, read as a keyboard types both (a typographic quote is
// a plain one), so that a word that differs only by a mark is
// "Zeichensetzung"; a word written apart or together where the sentence
// has it otherwise, with the extra or missing word beside it, as one; a
// mark typed or left out as a word of its own "Zeichensetzung". Another
// word left out or added is no misspelling and has none.
void sortDictatedWords(std::vector<JudgedWord>& words,
    const std::function<MistakeKinds(QStringView right, QStringView wrong)>& classifyForm = classify);

struct GivenAnswer {
    Stage stage;
    std::int32_t pass; // 1 for the stage's first pass
    std::int32_t question; // the sentence, gap, word or field, from 1
    QString response; // what the pupil chose, dropped or typed
    bool right;
    QDateTime at;
    // A wrong answer's kinds of mistake and the form it should have been.
    MistakeKinds kinds = {};
    QString rightForm = {};
    // A dictated sentence: how often it was played to its end, and its
    // words as judged (none where it could not be played and was not
    // written).
    std::int32_t plays = 0;
    std::vector<JudgedWord> words = {};
};

// What a record is: a run of an exercise, or a practice of the pupil's
// own words ("meine Wörter üben"), which is neither graded nor part of an
// exercise's results.
enum class RunKind { Exercise, WordPractice };

// A word of the pupil's box as a practice asked it.
struct PractisedWord {
    // The word, or for a sentence its gap's right form and the text around.
    QString right;
    QString before = {};
    QString after = {};
    QString wrong = {}; // the form the pupil once wrote; empty for a class's word
    QString typed = {};
    bool correct = false;
    QDateTime at = {};
    bool dictated = false; // read aloud rather than shown
    bool operator==(const PractisedWord&) const = default;
};
// A wrong answer as its kinds count it: the form it should have been, the
// form given and its kinds.
struct Mistake {
    QString right;
    QString wrong;
    MistakeKinds kinds;
};
// The answer's mistakes that have kinds: a wrong answer's one, a dictated
// sentence's each wrong word (two written apart or together as one).
std::vector<Mistake> mistakesOf(const GivenAnswer& answer);

// Each stage's questions, from 1, as a run sorts its wrong answers.
using ExerciseKey = std::array<std::vector<AnswerKey>, AllStages.size()>;

struct PassVerdict {
    Stage stage;
    std::int32_t pass;
    std::int32_t points;
    bool passed;
};

// The figures of the result screen: the seconds counted and when they were
// read. Before "Ergebnis:" is pressed, those of the moment the result
// screen was reached.
struct RunFigures {
    std::int32_t seconds;
    QDateTime at;
    std::int32_t gradeDivisor = GradeDivisor; // the exercise's
    Accommodations given = {}; // the pupil's

    // As measured: what the result screen and the certificate show.
    std::int32_t secondsPerQuestion() const { return gradeDivisor > 0 ? seconds / gradeDivisor : seconds; }
    // The row of the grade scale that holds the seconds per question, after
    // a time allowance; none where the time is not graded.
    const Grade* grade() const
    {
        return given.graded ? gradeFor(given.gradedSecondsPerQuestion(secondsPerQuestion())) : nullptr;
    }
    // What stands in the grade's place: the grade's sentence, the sentence
    // that the time is not graded, or none (no row holds the figure).
    std::optional<QString> gradeSentence() const
    {
        if (!given.graded)
            return NotGradedSentence;
        if (const Grade* row = grade())
            return row->sentence.toString();
        return std::nullopt;
    }
};

// Everything a run has done so far, as the results keep it: each answer as
// it is given, each verdict, the figures and the name once known.
struct RunRecord {
    QUuid id = {};
    RunKind kind = RunKind::Exercise;
    // A practice of the pupil's words: each word as it was asked.
    std::vector<PractisedWord> practised = {};
    PlayedExercise exercise = {};
    std::optional<QDateTime> begun = {};
    std::vector<GivenAnswer> answers = {};
    std::vector<PassVerdict> verdicts = {};
    // Set once Stage D is passed and the result screen comes up.
    std::optional<RunFigures> figures = {};
    // The name as typed (before the run where that is asked, or for the
    // certificate), without the blanks around it.
    QString name = {};
    // The login of the account the run was played under, where results are
    // kept; empty where the system did not say.
    QString account = {};
    // What the school's policy gives the pupil, told before the run.
    Accommodations accommodations = {};
    // The file names of the certificates kept beside the record as PDF, so
    // that deleting the run finds them.
    QStringList certificates = {};
    // The run ended (a printed certificate, or the end of the program after
    // the result screen): the name is final.
    bool ended = false;

    // Passes of the stage its checkpoint has judged.
    std::int32_t passesJudged(Stage stage) const;
};

// Where a run stands. It begins at the first "beginnen"; the figures are
// taken when the last stage it plays is passed and the result screen comes
// up, and shown when "Ergebnis:" is pressed, as often as it is pressed; it
// ends once, after the figures were taken, with them shown or not (the
// certificate prints them only if they were).
enum class RunState { NotBegun, UnderWay, Reached, Shown, EndedUnshown, EndedShown };

// What moves a run from one state to the next (Session::after).
enum class RunEvent { Begin, LastStagePassed, ShowFigures, End };

class Session {
public:
    explicit Session(RunKind kind = RunKind::Exercise);

    // The points of the pass under way; every stage and checkpoint handler
    // reads and writes it as the stage rules say.
    std::int32_t Score = 0;
    // The session clock's ticks since the first "beginnen".
    std::int32_t ElapsedSeconds = 0;
    RandomGenerator random;

    // An answer of the stage's pass under way.
    void recordAnswer(Stage stage, std::int32_t question, const QString& response, bool right);
    // A sentence of the dictation's pass under way: as typed, its words as
    // judged (kept sorted into their kinds, sortDictatedWords), how often it
    // was played.
    void recordDictated(
        std::int32_t question, const QString& typed, std::vector<JudgedWord> words, std::int32_t plays);
    // The stage begins its questions again from the first. A pass that
    // holds answers but no verdict was left by a close request and begun
    // again from the title: its answers stay that pass's, and the next
    // ones belong to a pass of their own, so that no pass holds a question
    // twice.
    void beginPass(Stage stage);
    // The checkpoint's verdict on the pass that has just ended: whether
    // Score reaches the stage's pass mark; passing the last stage the run
    // plays takes the figures. The next answer of the stage
    // belongs to its next pass.
    // Questions the pass could not ask (a dictated sentence no voice could
    // read) lower the pass mark by as many, never below none.
    bool judgePass(Stage stage, std::int32_t notAsked = 0);

    std::int32_t passesJudged(Stage stage) const { return run.passesJudged(stage); }

    // A word of a practice of the pupil's words, as it was judged.
    void recordPractised(PractisedWord word);
    // The practice's last page: the practice has ended.
    void practiceEnded();

    // The run as a whole, named in results by its id.
    const QUuid id = QUuid::createUuid();
    // What the run plays, told before its first answer; the built-in
    // exercise unless a set is chosen.
    void play(PlayedExercise exercise);
    // The right forms and a teacher's kinds of what the run plays, told
    // before its first answer; without them a wrong answer has no kinds.
    void sortMistakesBy(ExerciseKey key) { answerKey = std::move(key); }
    const PlayedExercise& exercise() const { return run.exercise; }
    const RunRules& rules() const { return run.exercise.rules; }

    // The first "beginnen"; a later one changes nothing.
    void begin();
    // "Ergebnis:" read this count of the session clock.
    void showFigures(std::int32_t seconds);
    // The name as the pupil types it, before the run or for the
    // certificate; final once the run ends.
    void nameTyped(const QString& text);
    // The account the run is played under, told by what keeps its results
    // before the first change it hears of.
    void playedBy(const QString& account);
    // What the school's policy gives the pupil, told before the run; the
    // figures are graded with it.
    void accommodate(const Accommodations& given);
    const Accommodations& accommodations() const { return run.accommodations; }
    // A certificate of the run was kept under this file name.
    void certificateKept(const QString& fileName);
    // The run ends once, at the first of: a printed certificate, or the end
    // of the program after the result screen was reached. The name is the
    // one typed for the certificate, blank when none was.
    void end();

    std::optional<RunFigures> figures() const { return run.figures; }
    // The figures the result screen shows, none until "Ergebnis:" has been
    // pressed; the certificate prints them.
    std::optional<RunFigures> shownFigures() const;
    RunState state() const { return current; }
    // The state an event leads to from `from`; none where the event changes
    // nothing there.
    static std::optional<RunState> after(RunState from, RunEvent event);
    // The typed name without the blanks around it; empty until one is typed.
    const QString& name() const { return run.name; }
    const RunRecord& record() const { return run; }

    // Told of each answer once it is recorded.
    std::function<void(const GivenAnswer&)> answered;
    // Told of each word of a practice once it is recorded.
    std::function<void(const PractisedWord&)> practised;
    // Told of every change to the record, answers included.
    std::function<void()> changed;
    // Told once, when the run ends.
    std::function<void()> runEnded;
    // The time an answer is given at; tests may replace it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    void tellChanged() const;
    // Moves the run on as `after` says; false where the event changes
    // nothing.
    bool take(RunEvent event);

    RunRecord run {.id = id};
    ExerciseKey answerKey;
    // The number of each stage's pass under way, from 1.
    std::array<std::int32_t, AllStages.size()> passUnderWay {1, 1, 1, 1, 1};
    RunState current = RunState::NotBegun;
};
