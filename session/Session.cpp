// SPDX-License-Identifier: GPL-3.0-or-later
#include "Session.h"

#include <algorithm>

namespace {

// A word that is only marks: a dash, a comma typed apart.
bool onlyMarks(const QString& word)
{
    // The check for an empty word is needed because all_of holds for an empty range; without it, a
    // form left blank would pass as a mark.
    return !word.isEmpty() && std::ranges::all_of(word, [](QChar c) { return c.isPunct(); });
}

// Whether two forms differ only where they are written apart or together,
// case aside.
bool apartOnly(const QString& a, const QString& b)
{
    // Takes its text by value, so the removals leave the caller's word alone. "Rad fahren" and
    // "radfahren" both come out as "radfahren", and a hyphen counts as a gap in the same way.
    const auto joined = [](QString text) {
        text.remove(u' ');
        text.remove(u'-');
        return keyboardForm(text).toCaseFolded();
    };
    return joined(a) == joined(b);
}

// For each word written wrong, the extra or missing word beside it that
// it was written apart from or together with, where there is one: the
// next first, each taken once.
std::vector<std::optional<std::size_t>> partnersOf(const std::vector<JudgedWord>& words)
{
    // Indexed like `words`. Only a wrong word gets an entry, and `taken` keeps one extra or
    // missing word from being claimed by the wrong words on both its sides.
    std::vector<std::optional<std::size_t>> partners(words.size());
    std::vector<bool> taken(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        const JudgedWord& word = words[k];
        if (word.verdict != WordVerdict::Wrong)
            continue;
        // For the first word, k - 1 wraps round to the largest size_t, so the single comparison
        // with the size below turns away a neighbour past either end.
        for (const std::size_t other : {k + 1, k - 1}) {
            if (other >= words.size() || taken[other])
                continue;
            const JudgedWord& beside = words[other];
            const bool before = other < k;
            // Puts the two forms in sentence order: a neighbour that stands before the word goes
            // first.
            const auto join
                = [&](const QString& a, const QString& b) { return before ? b + u' ' + a : a + u' ' + b; };
            // Typed "zusammen kommen" for "zusammenkommen", the wrong word is joined with the
            // extra one and compared with the right form. Typed "zuhause" for "zu Hause", the
            // typed form is compared with the wrong word's right form joined with the missing one.
            if ((beside.verdict == WordVerdict::Extra
                    && apartOnly(join(word.typed, beside.typed), word.right))
                || (beside.verdict == WordVerdict::Missing
                    && apartOnly(word.typed, join(word.right, beside.right)))) {
                partners[k] = other;
                taken[other] = true;
                break;
            }
        }
    }
    return partners;
}

// The forms a wrong word and its partner stand for together.
std::pair<QString, QString> formsOf(
    const std::vector<JudgedWord>& words, std::size_t k, std::optional<std::size_t> partner)
{
    // Must join in the same order as partnersOf, or the pair returned would not be the pair that
    // matched there. An extra neighbour lengthens the typed form, a missing one the right form.
    const JudgedWord& word = words[k];
    if (!partner)
        return {word.right, word.typed};
    const JudgedWord& beside = words[*partner];
    const bool before = *partner < k;
    const auto join
        = [&](const QString& a, const QString& b) { return before ? b + u' ' + a : a + u' ' + b; };
    if (beside.verdict == WordVerdict::Extra)
        return {word.right, join(word.typed, beside.typed)};
    return {join(word.right, beside.right), word.typed};
}

}

void sortDictatedWords(
    std::vector<JudgedWord>& words, const std::function<MistakeKinds(QStringView, QStringView)>& classifyForm)
{
    const std::vector<std::optional<std::size_t>> partners = partnersOf(words);
    // Marks the extra and missing words that a wrong word has claimed. It is filled before the
    // kinds are set, because a partner can stand before or after its wrong word.
    std::vector<bool> explained(words.size());
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (partners[k])
            explained[*partners[k]] = true;
    }
    for (std::size_t k = 0; k < words.size(); ++k) {
        JudgedWord& word = words[k];
        // Cleared first, so that sorting the same words again does not keep kinds from an earlier
        // round.
        word.kinds = {};
        switch (word.verdict) {
        case WordVerdict::Right:
            break;
        case WordVerdict::Wrong: {
            const auto [right, wrong] = formsOf(words, k, partners[k]);
            word.kinds = classifyForm(keyboardForm(right), keyboardForm(wrong));
            break;
        }
        case WordVerdict::Missing:
        case WordVerdict::Extra:
            // A claimed neighbour gets no kind of its own, since its mistake is already counted
            // with the wrong word. The form tested is the one the verdict fills: the right form
            // where the word is missing, the typed one where it is extra.
            if (!explained[k] && onlyMarks(word.verdict == WordVerdict::Missing ? word.right : word.typed))
                word.kinds = {MistakeKind::Punctuation};
            break;
        }
    }
}

std::vector<Mistake> mistakesOf(const GivenAnswer& answer)
{
    // Outside the dictation an answer yields at most one mistake, and a wrong answer that could
    // not be sorted yields none.
    if (answer.stage != Stage::Dictation) {
        if (answer.right || answer.kinds.empty())
            return {};
        return {{answer.rightForm, answer.response.trimmed(), answer.kinds}};
    }
    std::vector<Mistake> mistakes;
    // The pairing is not stored with the answer but worked out again. It depends on verdicts and
    // forms, not on kinds, so it agrees with the one sortDictatedWords used.
    const std::vector<std::optional<std::size_t>> partners = partnersOf(answer.words);
    for (std::size_t k = 0; k < answer.words.size(); ++k) {
        const JudgedWord& word = answer.words[k];
        if (word.kinds.empty())
            continue;
        // A mark left out or added is reported with one side empty, as its word holds only one
        // form.
        const auto [right, wrong] = word.verdict == WordVerdict::Wrong ? formsOf(answer.words, k, partners[k])
                                                                       : std::pair {word.right, word.typed};
        mistakes.push_back({right, wrong, word.kinds});
    }
    return mistakes;
}

std::int32_t RunRecord::passesJudged(Stage stage) const
{
    return std::int32_t(std::ranges::count(verdicts, stage, &PassVerdict::stage));
}

Session::Session(RunKind kind)
{
    run.kind = kind;
}

void Session::recordPractised(PractisedWord word)
{
    // Replaces whatever time the caller put in the word.
    word.at = now();
    run.practised.push_back(std::move(word));
    if (practised)
        practised(run.practised.back());
    tellChanged();
}

// A practice has no figures: its last page is reached, and it ends there.
void Session::practiceEnded()
{
    // The kind is tested before take, because take moves the state on; an exercise must not be
    // moved by this call. Reaching the last stage first is what lets end() go through, as End is
    // not accepted from NotBegun or UnderWay.
    if (run.kind != RunKind::WordPractice || !take(RunEvent::LastStagePassed))
        return;
    end();
}

void Session::recordAnswer(Stage stage, std::int32_t question, const QString& response, bool right)
{
    run.answers.push_back({.stage = stage,
        .pass = passUnderWay[std::size_t(stage)],
        .question = question,
        .response = response,
        .right = right,
        .at = now()});
    const std::vector<AnswerKey>& ofStage = answerKey[std::size_t(stage)];
    // Questions count from 1, so question 3 reads entry 2. A question outside the key is still
    // recorded, but without kinds or a right form.
    if (!right && question >= 1 && std::size_t(question) <= ofStage.size()) {
        const AnswerKey& key = ofStage[std::size_t(question - 1)];
        run.answers.back().kinds = key.kindsOf(response);
        run.answers.back().rightForm = key.right.trimmed();
    }
    // The listener for answers hears of it after the kinds are filled in and before the general
    // notice of a change.
    if (answered)
        answered(run.answers.back());
    tellChanged();
}

void Session::recordDictated(
    std::int32_t question, const QString& typed, std::vector<JudgedWord> words, std::int32_t plays)
{
    // A sentence with no judged words counts as wrong, though all_of alone would call it right.
    // This has to be read before `words` is moved into the record.
    const bool right = !words.empty() && std::ranges::all_of(words, [](const JudgedWord& word) {
        return word.verdict == WordVerdict::Right;
    });
    run.answers.push_back({.stage = Stage::Dictation,
        .pass = passUnderWay[std::size_t(Stage::Dictation)],
        .question = question,
        .response = typed,
        .right = right,
        .at = now(),
        .plays = plays,
        .words = std::move(words)});
    sortDictatedWords(run.answers.back().words);
    if (answered)
        answered(run.answers.back());
    tellChanged();
}

void Session::beginPass(Stage stage)
{
    // Moves on only if the present number already has answers. After a verdict judgePass has
    // raised the number, so a fresh start keeps it; after pass 1 was left halfway, the next
    // answers go to pass 2.
    std::int32_t& pass = passUnderWay[std::size_t(stage)];
    if (std::ranges::any_of(run.answers,
            [&](const GivenAnswer& answer) { return answer.stage == stage && answer.pass == pass; }))
        ++pass;
}

bool Session::judgePass(Stage stage, std::int32_t notAsked)
{
    // A mark of 8 with 3 questions not asked becomes 5; with 10 not asked it stops at 0.
    const std::int32_t passMark = std::max<std::int32_t>(0, rules().of(stage).passMark - notAsked);
    const bool passed = Score >= passMark;
    std::int32_t& pass = passUnderWay[std::size_t(stage)];
    run.verdicts.push_back({.stage = stage, .pass = pass, .points = Score, .passed = passed});
    ++pass;
    // take stands last in the condition, so only passing the last stage moves the state. Once the
    // run is at Reached or beyond, the event is refused and the figures already taken stay.
    if (stage == rules().lastPlayed() && passed && take(RunEvent::LastStagePassed))
        run.figures = RunFigures {.seconds = ElapsedSeconds,
            .at = now(),
            .gradeDivisor = rules().gradeDivisor,
            .given = run.accommodations};
    tellChanged();
    return passed;
}

void Session::play(PlayedExercise exercise)
{
    run.exercise = std::move(exercise);
    tellChanged();
}

void Session::begin()
{
    if (!take(RunEvent::Begin))
        return;
    run.begun = now();
    tellChanged();
}

void Session::showFigures(std::int32_t seconds)
{
    if (!take(RunEvent::ShowFigures))
        return;
    // Replaces the figures taken when the last stage was passed, and those of an earlier press.
    run.figures = RunFigures {
        .seconds = seconds, .at = now(), .gradeDivisor = rules().gradeDivisor, .given = run.accommodations};
    tellChanged();
}

std::optional<RunFigures> Session::shownFigures() const
{
    // Figures can exist without having been shown, in Reached and EndedUnshown; there the caller
    // gets none.
    return current == RunState::Shown || current == RunState::EndedShown ? run.figures : std::nullopt;
}

void Session::nameTyped(const QString& text)
{
    // Trimmed before the comparison, so typing a blank after the name reports no change.
    const QString name = text.trimmed();
    if (current == RunState::EndedUnshown || current == RunState::EndedShown || name == run.name)
        return;
    run.name = name;
    tellChanged();
}

void Session::playedBy(const QString& account)
{
    run.account = account;
    tellChanged();
}

void Session::accommodate(const Accommodations& given)
{
    run.accommodations = given;
    // Figures carry their own copy of the accommodations, so one taken earlier has to be brought
    // up to date or its grade would follow the old ones.
    if (run.figures)
        run.figures->given = given;
    tellChanged();
}

void Session::certificateKept(const QString& fileName)
{
    run.certificates << fileName;
    tellChanged();
}

void Session::end()
{
    // Refused before the last stage is passed or the figures are shown, and again once ended,
    // since no move leads out of either ended state. That is why runEnded is called at most once.
    if (!take(RunEvent::End))
        return;
    run.ended = true;
    tellChanged();
    if (runEnded)
        runEnded();
}

std::optional<RunState> Session::after(RunState from, RunEvent event)
{
    struct Transition {
        RunState from;
        RunEvent event;
        RunState to;
    };
    // Every move a run makes; an event not listed for a state changes
    // nothing there.
    static constexpr std::array<Transition, 9> Transitions {{
        {RunState::NotBegun, RunEvent::Begin, RunState::UnderWay},
        // A stage shown without "beginnen" before it.
        {RunState::NotBegun, RunEvent::LastStagePassed, RunState::Reached},
        {RunState::UnderWay, RunEvent::LastStagePassed, RunState::Reached},
        // "Ergebnis:" reads the session clock wherever it is pressed, and
        // again at a later press, until the run ends.
        {RunState::NotBegun, RunEvent::ShowFigures, RunState::Shown},
        {RunState::UnderWay, RunEvent::ShowFigures, RunState::Shown},
        {RunState::Reached, RunEvent::ShowFigures, RunState::Shown},
        {RunState::Shown, RunEvent::ShowFigures, RunState::Shown},
        {RunState::Reached, RunEvent::End, RunState::EndedUnshown},
        {RunState::Shown, RunEvent::End, RunState::EndedShown},
    }};
    for (const Transition& transition : Transitions) {
        if (transition.from == from && transition.event == event)
            return transition.to;
    }
    return std::nullopt;
}

bool Session::take(RunEvent event)
{
    // The only place that changes `current`. Callers act on the result, so a refused event leaves
    // both state and record as they were.
    const std::optional<RunState> next = after(current, event);
    if (next)
        current = *next;
    return next.has_value();
}

void Session::tellChanged() const
{
    if (changed)
        changed();
}
