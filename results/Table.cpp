// SPDX-License-Identifier: GPL-3.0-or-later
#include "Table.h"

#include "session/Session.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace Table {

namespace {

// Builds the class table's header and rows as UTF-8 lines. start() and row() both pass their cells
// through line(), which escapes each one with field(). header() and fields() walk the same played
// stages and question counts, so a column added, moved or dropped in one needs the same change in
// the other. A row fits under a header only if both come from the same exercise.
const QString Separator = u";"_s;
const QByteArray LineBreak = "\r\n";

// The stages the exercise plays: a set may leave some out.
std::vector<Stage> playedStages(const RunRules& rules)
{
    std::vector<Stage> played;
    for (Stage stage : AllStages) {
        if (rules.plays(stage))
            played.push_back(stage);
    }
    return played;
}

QStringList header(const PlayedExercise& exercise)
{
    QStringList names {
        u"Datum"_s, u"Beginn"_s, u"Ende"_s, u"Name"_s, u"Sekunden"_s, u"Sekunden pro Frage"_s, u"Note"_s};
    const std::vector<Stage> played = playedStages(exercise.rules);
    for (Stage stage : played)
        names << stageLetter(stage) + u" Durchgänge"_s << stageLetter(stage) + u" Punkte"_s;
    for (Stage stage : played) {
        const QStringList& texts = exercise.questions[std::size_t(stage)];
        // A dictated sentence's cell holds its mistakes.
        const QString name = stage == Stage::Dictation ? u"Diktat Fehler "_s : stageLetter(stage);
        for (int question = 1; question <= exercise.rules.of(stage).questions; ++question) {
            const QString text = texts.value(question - 1);
            names << name + QString::number(question) + (text.isEmpty() ? text : u' ' + text);
        }
    }
    if (exercise.rules.plays(Stage::Dictation))
        names << u"Diktat falsche Wörter"_s;
    names << u"Lauf"_s << u"Konto"_s;
    // After every column a teacher's sheet may read by its place.
    for (const KindRow& row : KindTable)
        names << row.name.toString();
    return names;
}

// A question's cell: 1 or 0 by its last answer in the pass; 0 where the
// pass was judged without one (it earned no point); empty where the pass
// was never judged and the question never answered (a run that ended
// before it).
QString questionCell(const RunRecord& run, Stage stage, int pass, bool judged, int question)
{
    const std::vector<GivenAnswer>& answers = run.answers;
    const auto last = std::ranges::find_if(answers.rbegin(), answers.rend(), [&](const GivenAnswer& answer) {
        return answer.stage == stage && answer.pass == pass && answer.question == question;
    });
    if (stage == Stage::Dictation) {
        if (last == answers.rend())
            return QString();
        if (last->words.empty())
            return u"nicht gehört"_s;
        return QString::number(std::ranges::count_if(
            last->words, [](const JudgedWord& word) { return word.verdict != WordVerdict::Right; }));
    }
    if (last == answers.rend())
        return judged ? u"0"_s : QString();
    return last->right ? u"1"_s : u"0"_s;
}

// The words of the dictation's pass that are not right: wrong, missing or
// extra, over all its sentences.
qsizetype wrongWords(const RunRecord& run, int pass)
{
    qsizetype wrong = 0;
    const int sentences = run.exercise.rules.of(Stage::Dictation).questions;
    std::vector<bool> counted(std::size_t(std::max(sentences, 0)) + 1);
    // Each sentence's last answer in the pass.
    for (auto answer = run.answers.rbegin(); answer != run.answers.rend(); ++answer) {
        if (answer->stage != Stage::Dictation || answer->pass != pass || answer->question < 1
            || answer->question > sentences)
            continue;
        const auto index = std::size_t(answer->question);
        if (counted[index])
            continue;
        counted[index] = true;
        wrong += std::ranges::count_if(
            answer->words, [](const JudgedWord& word) { return word.verdict != WordVerdict::Right; });
    }
    return wrong;
}

// A run that never reached the result screen has no figures and no grade:
// its cells stay empty rather than saying 0 seconds and grade one.
QStringList fields(const RunRecord& run)
{
    const QDateTime begun = run.begun.value_or(QDateTime());
    const QDate day = begun.isValid() ? begun.date() : run.figures ? run.figures->at.date() : QDate();
    QStringList cells {day.toString(u"dd.MM.yyyy"_s), begun.time().toString(u"HH:mm:ss"_s)};
    if (const std::optional<RunFigures>& figures = run.figures) {
        const Grade* grade = figures->grade();
        cells << figures->at.time().toString(u"HH:mm:ss"_s) << run.name << QString::number(figures->seconds)
              << QString::number(figures->secondsPerQuestion())
              << (grade ? grade->name.toString() : QString());
    } else {
        cells << QString() << run.name << QString() << QString() << QString();
    }
    // Each stage's last judged pass; a stage without one shows the answers
    // of the pass it was in.
    const std::vector<Stage> played = playedStages(run.exercise.rules);
    std::array<const PassVerdict*, AllStages.size()> last {};
    for (const PassVerdict& verdict : run.verdicts)
        last[std::size_t(verdict.stage)] = &verdict;
    std::array<int, AllStages.size()> latestAnswered {1, 1, 1, 1, 1};
    for (const GivenAnswer& answer : run.answers)
        latestAnswered[std::size_t(answer.stage)]
            = std::max(latestAnswered[std::size_t(answer.stage)], answer.pass);
    for (Stage stage : played) {
        const PassVerdict* verdict = last[std::size_t(stage)];
        cells << (verdict ? QString::number(run.passesJudged(stage)) : QString())
              << (verdict ? QString::number(verdict->points) : QString());
    }
    for (Stage stage : played) {
        const PassVerdict* verdict = last[std::size_t(stage)];
        for (int question = 1; question <= run.exercise.rules.of(stage).questions; ++question)
            cells << questionCell(run, stage, verdict ? verdict->pass : latestAnswered[std::size_t(stage)],
                verdict != nullptr, question);
    }
    if (run.exercise.rules.plays(Stage::Dictation)) {
        const PassVerdict* verdict = last[std::size_t(Stage::Dictation)];
        const int pass = verdict ? verdict->pass : latestAnswered[std::size_t(Stage::Dictation)];
        const bool any = std::ranges::any_of(run.answers, [&](const GivenAnswer& answer) {
            return answer.stage == Stage::Dictation && answer.pass == pass;
        });
        cells << (any ? QString::number(wrongWords(run, pass)) : QString());
    }
    cells << runIdText(run.id) << run.account;
    // The wrong answers of every pass that fell on each kind of mistake.
    std::array<int, KindTable.size()> kinds {};
    for (const GivenAnswer& answer : run.answers) {
        for (const Mistake& mistake : mistakesOf(answer)) {
            for (const KindRow& row : KindTable)
                kinds[std::size_t(row.kind)] += mistake.kinds.has(row.kind) ? 1 : 0;
        }
    }
    for (int count : kinds)
        cells << QString::number(count);
    return cells;
}

QByteArray line(const QStringList& cells)
{
    QStringList written;
    for (const QString& cell : cells)
        written << field(cell);
    return written.join(Separator).toUtf8() + LineBreak;
}

}

QByteArray start(const PlayedExercise& exercise, bool accommodations)
{
    QStringList names = header(exercise);
    if (accommodations)
        names << u"Nachteilsausgleich"_s;
    return "\xEF\xBB\xBF" + line(names);
}

QByteArray withAccommodations(QByteArray row, const Accommodations& given)
{
    row.chop(LineBreak.size());
    return row + (Separator + field(accommodationsText(given))).toUtf8() + LineBreak;
}

QByteArray row(const RunRecord& run)
{
    return line(fields(run));
}

QString field(const QString& text)
{
    // No control character reaches a cell: a NUL cuts a spreadsheet's text,
    // a line break or a tab inside a name only confuses the table.
    QString cell;
    cell.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            cell += c;
        else if (c.isSpace())
            cell += u' ';
    }
    // A spreadsheet drops white space and invisible characters before it
    // looks for the start of a formula: so is it looked for here.
    const auto dropped = [](char32_t c) {
        return QChar::isSpace(c) || QChar::category(c) == QChar::Other_Format || c == U'\u034F'
            || c == U'\u115F' || c == U'\u1160' || c == U'\u3164' || c == U'\uFFA0';
    };
    qsizetype start = 0;
    while (start < cell.size()) {
        const bool pair
            = cell[start].isHighSurrogate() && start + 1 < cell.size() && cell[start + 1].isLowSurrogate();
        if (!dropped(pair ? QChar::surrogateToUcs4(cell[start], cell[start + 1]) : cell[start].unicode()))
            break;
        start += pair ? 2 : 1;
    }
    // Spreadsheets run a cell that starts with one of these as a formula.
    static const QString formulaStarts = u"=+-@"_s;
    const bool formula = start < cell.size() && formulaStarts.contains(cell[start]);
    if (formula || cell.contains(u'"') || cell.contains(u';'))
        cell = u'"' + (formula ? u"'"_s : QString()) + cell.replace(u'"', u"\"\""_s) + u'"';
    return cell;
}

}
