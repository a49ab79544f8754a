// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassFigures.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace ClassOverview {

namespace {

// The median of whole numbers, halves where the count is even.
std::optional<double> median(std::vector<std::int32_t> values)
{
    // Without values there is no median: figuresOf passes this on when no run was finished, and
    // drawClassResult then prints a dash.
    if (values.empty())
        return std::nullopt;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2)
        return values[middle];
    // Both are turned into double before the sum, so two large values cannot overflow and the half
    // survives: 3, 4, 6, 9 has middle 2, so 4 and 6 give 5.0.
    return (double(values[middle - 1]) + double(values[middle])) / 2.0;
}

// A question's answers as they are counted.
struct Tally {
    std::int32_t asked = 0;
    std::int32_t rightFirst = 0;
    // The map's order decides between answers given equally often, so an unordered container would
    // change the result.
    std::map<QString, std::int32_t> wrong; // by the answer, in Unicode order
    // A dictated sentence's misspelt words: by the word, then by its form.
    std::map<QString, std::map<QString, std::int32_t>> misspelt;
};

// Works in two steps: each run's first answers are tallied by stage and question number, then
// every tally that was asked becomes one QuestionFigures, and the lot is sorted by share.
std::vector<QuestionFigures> hardestFirst(const RunRules& rules, const std::vector<RunSummary>& runs)
{
    std::array<std::vector<Tally>, AllStages.size()> tallies;
    // A negative question count would become a huge size when cast, hence the floor of 0. A stage
    // with no questions gets an empty vector, so the range check below drops every answer to it.
    for (Stage stage : AllStages)
        tallies[std::size_t(stage)].resize(std::size_t(std::max(0, rules.of(stage).questions)));
    for (const RunSummary& run : runs) {
        for (const RunSummary::FirstAnswer& answer : run.first) {
            std::vector<Tally>& ofStage = tallies[std::size_t(answer.stage)];
            // A run of another exercise's shape has no place here.
            if (answer.question < 1 || std::size_t(answer.question) > ofStage.size())
                continue;
            // A sentence no voice could play was not asked.
            if (!answer.dictated)
                continue;
            Tally& tally = ofStage[std::size_t(answer.question - 1)];
            ++tally.asked;
            // A wrong dictation goes by its words into misspelt, any other wrong answer by its
            // trimmed text into wrong. One question therefore fills only one of the two maps, and
            // the two choices made from them below never compete.
            if (answer.right)
                ++tally.rightFirst;
            else if (answer.stage == Stage::Dictation)
                for (const RunSummary::FirstAnswer::Misspelt& word : answer.misspelt)
                    ++tally.misspelt[word.right][word.typed];
            else
                ++tally.wrong[answer.response.trimmed()];
        }
    }
    std::vector<QuestionFigures> questions;
    for (Stage stage : AllStages) {
        const std::vector<Tally>& ofStage = tallies[std::size_t(stage)];
        for (std::size_t i = 0; i < ofStage.size(); ++i) {
            const Tally& tally = ofStage[i];
            // Besides leaving out questions nobody answered, this keeps asked above 0, which the
            // comparison of shares at the end relies on.
            if (tally.asked == 0)
                continue;
            QuestionFigures question {stage, std::int32_t(i + 1), tally.asked, tally.rightFirst, {}, 0};
            // The first of the most frequent: max_element keeps the first.
            const auto most
                = std::ranges::max_element(tally.wrong, {}, [](const auto& wrong) { return wrong.second; });
            if (most != tally.wrong.end()) {
                question.mostWrong = most->first;
                question.mostWrongCount = most->second;
            }
            // The word misspelt by the most runs, then its most frequent form.
            std::int32_t mostRuns = 0;
            // Forms are added up per word before words are compared: one typed two ways, 2 and 1
            // times, counts 3 and beats a word with a single form typed twice. As a tie is
            // skipped, the first word in Unicode order stays.
            for (const auto& [word, forms] : tally.misspelt) {
                std::int32_t runs = 0;
                for (const auto& form : forms)
                    runs += form.second;
                if (runs <= mostRuns)
                    continue;
                mostRuns = runs;
                // forms is never empty, since a word enters the map only together with a counted
                // form, so the iterator can be dereferenced without a check.
                const auto form
                    = std::ranges::max_element(forms, {}, [](const auto& wrong) { return wrong.second; });
                question.mostWrongWord = word;
                question.mostWrong = form->first;
                question.mostWrongCount = form->second;
            }
            questions.push_back(std::move(question));
        }
    }
    // Shares compared as fractions, so that 1 of 3 and 2 of 6 are one share;
    // the stable sort keeps the order of stage and number among them.
    std::ranges::stable_sort(questions, [](const QuestionFigures& a, const QuestionFigures& b) {
        // Cross-multiplied: 1 of 3 against 2 of 6 gives 6 and 6, so neither comes first, with no
        // rounding involved. The products are taken in 64 bits because two 32-bit counts can
        // overflow 32.
        return std::int64_t(a.rightFirst) * b.asked < std::int64_t(b.rightFirst) * a.asked;
    });
    return questions;
}

// Sorts indices and leaves the runs where they are, so the result is valid only for this same
// vector in this order.
std::vector<std::size_t> byName(const std::vector<RunSummary>& runs)
{
    std::vector<std::size_t> order(runs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true); // "Kind 2" before "Kind 10"
    std::ranges::stable_sort(order, [&](std::size_t i, std::size_t j) {
        const RunSummary& a = runs[i];
        const RunSummary& b = runs[j];
        // Reached with exactly one name empty, this puts the named run first. Two nameless runs
        // compare equal by name and fall through to their accounts.
        if (a.name.isEmpty() != b.name.isEmpty())
            return b.name.isEmpty();
        if (const int compared = collator.compare(a.name, b.name))
            return compared < 0;
        return collator.compare(a.account, b.account) < 0;
    });
    return order;
}

}

namespace {

// The overview shows a few words of a name or an answer; keeping no more
// of them bounds its memory by the runs' count, whatever they hold.
QString shownPart(const QString& text)
{
    constexpr qsizetype LongestShown = 100;
    if (text.size() <= LongestShown)
        return text;
    // Normally 99 units and the ellipsis make 100. If the unit at index 98 opens a surrogate pair,
    // the cut moves to 98, so that no half character is left at the end.
    const qsizetype cut = text[LongestShown - 2].isHighSurrogate() ? LongestShown - 2 : LongestShown - 1;
    return text.left(cut) + u'…';
}

}

// The pointer must lie within GradeScale, because figuresOf subtracts the table's start from it to
// get the row; null means no grade.
const Grade* RunSummary::grade() const
{
    return finished && given.graded ? gradeFor(given.gradedSecondsPerQuestion(secondsPerQuestion)) : nullptr;
}

RunSummary RunSummary::of(const RunRecord& run)
{
    RunSummary summary;
    summary.name = shownPart(run.name);
    summary.account = run.account;
    // The day the run began counts first, then the day of its result; with neither, the date stays
    // invalid and figuresOf leaves it out of the first and last day.
    summary.day = (run.begun ? *run.begun : run.figures ? run.figures->at : QDateTime()).date();
    summary.finished = run.figures.has_value();
    summary.seconds = run.figures ? run.figures->seconds : 0;
    summary.secondsPerQuestion = run.figures ? run.figures->secondsPerQuestion() : 0;
    summary.given = run.accommodations;
    for (Stage stage : AllStages)
        summary.passes[std::size_t(stage)] = run.passesJudged(stage);
    std::set<std::pair<Stage, std::int32_t>> seen;
    for (const GivenAnswer& answer : run.answers) {
        // Such an answer is skipped altogether, so it adds nothing to the mistakes either. The
        // check uses the run's own rules; hardestFirst checks again by the rules it is given.
        if (answer.question < 1 || answer.question > run.exercise.rules.of(answer.stage).questions)
            continue;
        // insert reports true only for the first answer to a stage and question. A question
        // answered wrong and later right thus stays wrong in first, while the later answers still
        // reach the mistakes below.
        if (seen.insert({answer.stage, answer.question}).second) {
            RunSummary::FirstAnswer first {
                answer.stage, answer.question, answer.right, shownPart(answer.response)};
            if (answer.stage == Stage::Dictation) {
                // Without judged words the sentence counts as not asked, and hardestFirst skips
                // it. In the other stages dictated keeps its default of true.
                first.dictated = !answer.words.empty();
                for (const JudgedWord& word : answer.words) {
                    if (first.misspelt.size() == RunSummary::MostMisspelt)
                        break;
                    if (word.verdict == WordVerdict::Wrong || word.verdict == WordVerdict::Missing)
                        first.misspelt.push_back({shownPart(word.right), shownPart(word.typed)});
                }
            }
            summary.first.push_back(std::move(first));
        }
        // Stands outside the check for the first answer, so that the mistakes of repeated passes
        // are counted too.
        for (const Mistake& mistake : mistakesOf(answer))
            summary.count(mistake);
    }
    return summary;
}

void RunSummary::count(const Mistake& mistake)
{
    // Shortened before the search below, so that a new form is compared with stored ones in the
    // same shape; long forms that differ only after the cut count as one.
    const QString right = shownPart(mistake.right);
    const QString wrong = shownPart(mistake.wrong);
    for (const KindRow& row : KindTable) {
        if (!mistake.kinds.has(row.kind))
            continue;
        // Counted before the examples are filtered, so the kind's total includes mistakes that
        // give no example. A mistake of two kinds adds one to each, so the totals together can
        // exceed the number of mistakes.
        ++kinds[std::size_t(row.kind)];
        // A word left out or a mark typed alone is no example.
        if (right.isEmpty() || wrong.isEmpty())
            continue;
        const auto known = std::ranges::find_if(examples, [&](const KindExample& example) {
            return example.kind == row.kind && example.right == right && example.wrong == wrong;
        });
        // Once MostExamples is reached, over all kinds together, new forms are dropped, but those
        // already kept go on counting.
        if (known != examples.end())
            ++known->count;
        else if (examples.size() < MostExamples)
            examples.push_back({row.kind, right, wrong, 1});
    }
}

QString exampleText(const QString& right, const QString& wrong)
{
    // Both texts are put in by one call: with two chained ones, a "%2" typed by a pupil would
    // itself be replaced.
    return u"%1 (geschrieben: %2)"_s.arg(right, wrong);
}

namespace {

// Who made a run: a named pupil by the name, case aside; a nameless run by
// its account, or else as a pupil of its own.
QString pupilOf(const RunSummary& run, std::size_t index)
{
    if (!run.name.isEmpty())
        return u"n:"_s + run.name.toCaseFolded();
    if (!run.account.isEmpty())
        return u"a:"_s + run.account;
    return u"r:"_s + QString::number(index);
}

std::vector<KindFigures> kindsOf(const std::vector<RunSummary>& runs)
{
    // All three arrays are indexed by the kind's own value, so each kind in KindTable must have a
    // value below the table's size.
    std::array<KindFigures, KindTable.size()> all;
    std::array<std::set<QString>, KindTable.size()> pupils;
    std::array<std::map<std::pair<QString, QString>, std::int32_t>, KindTable.size()> examples;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunSummary& run = runs[i];
        for (const KindRow& row : KindTable) {
            const auto k = std::size_t(row.kind);
            if (run.kinds[k] <= 0)
                continue;
            all[k].answers += run.kinds[k];
            // A set, so a pupil with several runs counts once for the kind, while the answers of
            // all those runs add up.
            pupils[k].insert(pupilOf(run, i));
        }
        for (const RunSummary::KindExample& example : run.examples)
            examples[std::size_t(example.kind)][{example.right, example.wrong}] += example.count;
    }
    std::vector<KindFigures> found;
    for (const KindRow& row : KindTable) {
        const auto k = std::size_t(row.kind);
        if (all[k].answers == 0)
            continue;
        KindFigures figures {row.kind, all[k].answers, std::int32_t(pupils[k].size()), {}};
        // The most frequent first; of two as frequent, in Unicode order.
        std::vector<std::pair<std::pair<QString, QString>, std::int32_t>> ranked(
            examples[k].begin(), examples[k].end());
        std::ranges::stable_sort(ranked, [](const auto& a, const auto& b) { return a.second > b.second; });
        for (std::size_t e = 0; e < ranked.size() && e < 2; ++e)
            figures.examples << exampleText(ranked[e].first.first, ranked[e].first.second);
        found.push_back(std::move(figures));
    }
    // drawKinds takes the first entry's answers as the longest bar, so the largest must stay in
    // front.
    std::ranges::stable_sort(
        found, [](const KindFigures& a, const KindFigures& b) { return a.answers > b.answers; });
    return found;
}

// Pupils come out in the sequence of order, which figuresOf fills by name. A pupil's name is shown
// as spelt in the first of their runs there.
std::vector<PupilKinds> pupilsOf(const std::vector<RunSummary>& runs, const std::vector<std::size_t>& order)
{
    std::vector<PupilKinds> pupils;
    std::map<QString, std::size_t> named;
    std::vector<std::array<std::int32_t, KindTable.size()>> counts;
    for (std::size_t index : order) {
        const RunSummary& run = runs[index];
        if (run.name.isEmpty())
            continue;
        // The size before the push is the new pupil's index. pupils and counts must grow together,
        // as that one index serves both.
        const auto [at, added] = named.try_emplace(run.name.toCaseFolded(), pupils.size());
        if (added) {
            pupils.push_back({run.name, {}});
            counts.push_back({});
        }
        for (std::size_t k = 0; k < KindTable.size(); ++k)
            counts[at->second][k] += run.kinds[k];
    }
    for (std::size_t p = 0; p < pupils.size(); ++p) {
        for (const KindRow& row : KindTable) {
            if (const std::int32_t count = counts[p][std::size_t(row.kind)]; count > 0)
                pupils[p].most.emplace_back(row.kind, count);
        }
        std::ranges::stable_sort(
            pupils[p].most, [](const auto& a, const auto& b) { return a.second > b.second; });
        // Cut only after sorting, or the first three of the table would remain instead of the most
        // frequent. A pupil without mistakes keeps an empty list.
        if (pupils[p].most.size() > 3)
            pupils[p].most.resize(3);
    }
    return pupils;
}

}

ClassFigures figuresOf(const RunRules& rules, const std::vector<RunSummary>& runs)
{
    ClassFigures figures;
    figures.runs = std::int32_t(runs.size());
    std::set<QString> names;
    std::vector<std::int32_t> perQuestion;
    std::array<std::int32_t, AllStages.size()> secondPasses {};
    for (const RunSummary& run : runs) {
        if (!run.name.isEmpty())
            names.insert(run.name.toCaseFolded());
        if (run.day.isValid()) {
            // The first valid day is taken as it is: an invalid QDate sorts before every valid
            // one, so min would never let go of it.
            figures.firstDay = figures.firstDay.isValid() ? std::min(figures.firstDay, run.day) : run.day;
            figures.lastDay = figures.lastDay.isValid() ? std::max(figures.lastDay, run.day) : run.day;
        }
        // An unfinished run has 0 seconds per question and would pull the median down.
        if (run.finished) {
            ++figures.finished;
            perQuestion.push_back(run.secondsPerQuestion);
            figures.ungraded += run.given.graded ? 0 : 1;
        }
        if (const Grade* grade = run.grade())
            ++figures.grades[std::size_t(grade - GradeScale.data())];
        for (Stage stage : AllStages)
            secondPasses[std::size_t(stage)] += run.passes[std::size_t(stage)] >= 2 ? 1 : 0;
    }
    figures.names = std::int32_t(names.size());
    figures.hardestFirst = hardestFirst(rules, runs);
    figures.medianSecondsPerQuestion = median(std::move(perQuestion));
    for (Stage stage : AllStages) {
        if (rules.plays(stage))
            figures.secondPasses.push_back({stage, secondPasses[std::size_t(stage)]});
    }
    figures.byName = byName(runs);
    figures.kinds = kindsOf(runs);
    // Needs byName already filled, since it sets the order of the pupils.
    figures.pupils = pupilsOf(runs, figures.byName);
    return figures;
}

Exercise::Exercise(PlayedExercise played)
    : exercise(std::move(played))
{
}

QString Exercise::title() const
{
    return exercise.name();
}

void Exercise::add(RunSummary run)
{
    // Runs are only appended, so indices in figures reckoned earlier still point to the same runs,
    // though those figures do not include the new one.
    gathered.push_back(std::move(run));
}

}
