// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassOverview.h"

#include "Counts.h"
#include "RunJson.h"
#include "platform/System.h"

#include <QBuffer>
#include <QCollator>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace ClassOverview {

namespace {

const QLocale German(QLocale::German, QLocale::Germany);

// A share with what it is made of: "50 % (1 von 2)".
QString percent(std::int32_t part, std::int32_t whole)
{
    return u"%1 % (%2 von %3)"_s.arg(qRound(100.0 * part / whole)).arg(part).arg(whole);
}

// One decimal, as German readers write it: 3,5.
QString decimal(double value)
{
    return German.toString(value, 'f', 1);
}

// The page in points (1/72 inch) of A4, with its margins.
constexpr double PageWidth = 595.0;
constexpr double PageHeight = 842.0;
constexpr double Margin = 42.0;
constexpr double Right = PageWidth - Margin;
constexpr double Bottom = PageHeight - Margin;

// Grey that prints as grey on any printer; every value is written too.
const QColor BarFill(190, 190, 190);
const QColor Rule(120, 120, 120);

// The page of the writer, addressed in points from its top left corner;
// the writer itself counts in its own pixels.
class Page {
public:
    explicit Page(QIODevice& out)
        : writer(&out)
    {
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setResolution(300);
        writer.setTitle(u"Klassenübersicht"_s);
        writer.setCreator(u"Melvaro 2"_s);
        painter.begin(&writer);
        const QStringList families = System::arialFamilies();
        family = families.isEmpty() ? u"Sans"_s : families.front();
    }

    void newPage()
    {
        writer.newPage();
        y = Margin;
    }
    // A new page when `height` does not fit below.
    void room(double height)
    {
        if (y + height > Bottom)
            newPage();
    }

    QFont font(double points, bool bold = false) const
    {
        QFont font(family);
        font.setPointSizeF(points);
        font.setBold(bold);
        return font;
    }

    // A line of text from `x`, its top at `top`, shortened to `width` (the
    // rest of the line when none); returns the line's height.
    double text(double x, double top, const QString& line, const QFont& font, double width = 0,
        Qt::Alignment align = Qt::AlignLeft)
    {
        painter.setFont(font);
        const QFontMetricsF metrics(font, &writer);
        const double lineWidth = width > 0 ? width : Right - x;
        const QString shown = metrics.elidedText(line, Qt::ElideRight, lineWidth * scale());
        painter.drawText(area(x, top, lineWidth, 2 * metrics.height() / scale()),
            int(align | Qt::AlignTop | Qt::TextDontClip), shown);
        return metrics.height() / scale();
    }

    // A box, filled or not, its outline a thin black line.
    void box(double x, double top, double width, double height, const QBrush& fill)
    {
        painter.setPen(QPen(Qt::black, 0.4 * scale()));
        painter.setBrush(fill);
        painter.drawRect(area(x, top, width, height));
        painter.setBrush(Qt::NoBrush);
    }

    void line(double x1, double y1, double x2, double y2, const QColor& colour = Qt::black)
    {
        painter.setPen(QPen(colour, 0.6 * scale()));
        painter.drawLine(QPointF(x1, y1) * scale(), QPointF(x2, y2) * scale());
        painter.setPen(Qt::black);
    }

    void heading(const QString& title)
    {
        room(40);
        y += 8;
        y += text(Margin, y, title, font(11.5, true));
        line(Margin, y, Right, y, Rule);
        y += 5;
    }

    double scale() const { return writer.resolution() / 72.0; }
    QRectF area(double x, double top, double width, double height) const
    {
        return {x * scale(), top * scale(), width * scale(), height * scale()};
    }

    QPdfWriter writer;
    QPainter painter;
    QString family;
    double y = Margin;
};

// The median of whole numbers, halves where the count is even.
double median(std::vector<std::int32_t> values)
{
    if (values.empty())
        return 0;
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

const Grade* gradeOf(const RunSummary& run)
{
    return run.finished ? gradeFor(run.secondsPerQuestion) : nullptr;
}

}

RunSummary RunSummary::of(const RunRecord& run)
{
    RunSummary summary;
    summary.name = run.name;
    summary.account = run.account;
    summary.day = (run.begun ? *run.begun : run.figures ? run.figures->at : QDateTime()).date();
    summary.finished = run.figures.has_value();
    summary.seconds = run.figures ? run.figures->seconds : 0;
    summary.secondsPerQuestion = run.figures ? run.figures->secondsPerQuestion() : 0;
    for (Stage stage : AllStages)
        summary.passes[std::size_t(stage)] = run.passesJudged(stage);
    std::set<std::pair<Stage, std::int32_t>> seen;
    for (const GivenAnswer& answer : run.answers) {
        if (answer.question < 1 || answer.question > run.exercise.rules.of(answer.stage).questions)
            continue;
        if (seen.insert({answer.stage, answer.question}).second)
            summary.first.push_back({answer.stage, answer.question, answer.right, answer.response});
    }
    return summary;
}

Exercise::Exercise(PlayedExercise played)
    : played(std::move(played))
{
    for (Stage stage : AllStages)
        questions[std::size_t(stage)].resize(std::size_t(this->played.rules.of(stage).questions));
}

QString Exercise::title() const
{
    return played.builtIn() ? RunJson::BuiltInExercise : played.title;
}

void Exercise::add(const RunSummary& run)
{
    for (const RunSummary::FirstAnswer& answer : run.first) {
        std::vector<Question>& ofStage = questions[std::size_t(answer.stage)];
        // A run of another exercise's shape has no place here.
        if (answer.question < 1 || std::size_t(answer.question) > ofStage.size())
            continue;
        Question& question = ofStage[std::size_t(answer.question - 1)];
        ++question.asked;
        if (answer.right)
            ++question.rightFirst;
        else
            ++question.wrong[answer.response.trimmed()];
    }
    // The run's row needs none of its answers.
    RunSummary row = run;
    row.first.clear();
    row.first.shrink_to_fit();
    runs.push_back(std::move(row));
}

QByteArray draw(
    const std::vector<const Exercise*>& exercises, const QString& folder, const QuestionTexts& texts)
{
    QByteArray pdf;
    QBuffer out(&pdf);
    out.open(QIODevice::WriteOnly);
    Page page(out);
    const QFont small = page.font(7);
    const QFont smallBold = page.font(7, true);
    const QFont normal = page.font(9);
    bool first = true;
    for (const Exercise* exercise : exercises) {
        if (!std::exchange(first, false))
            page.newPage();
        const std::vector<RunSummary>& runs = exercise->runs;

        // The head.
        page.y += page.text(Margin, page.y, u"Klassenübersicht: "_s + exercise->title(), page.font(15, true));
        std::set<QString> names;
        QDate firstDay;
        QDate lastDay;
        int finished = 0;
        for (const RunSummary& run : runs) {
            if (!run.name.isEmpty())
                names.insert(run.name.toCaseFolded());
            if (run.day.isValid()) {
                firstDay = firstDay.isValid() ? std::min(firstDay, run.day) : run.day;
                lastDay = lastDay.isValid() ? std::max(lastDay, run.day) : run.day;
            }
            finished += run.finished ? 1 : 0;
        }
        page.y += page.text(Margin, page.y, u"Ordner: "_s + folder, normal);
        const PlayedExercise& played = exercise->played;
        if (!played.builtIn())
            page.y += page.text(Margin, page.y,
                u"Eigene Übung, Kennung %1, Notenteiler %2"_s.arg(played.id).arg(played.rules.gradeDivisor),
                normal);
        page.y += page.text(Margin, page.y,
            u"%1 (%2 beendet), %3%4"_s.arg(counted(qsizetype(runs.size()), u"Lauf"_s, u"Läufe"_s))
                .arg(finished)
                .arg(names.size() == 1 ? u"1 Name"_s : u"%1 verschiedene Namen"_s.arg(names.size()))
                .arg(firstDay.isValid() ? u"; vom %1 bis %2"_s.arg(
                         firstDay.toString(u"dd.MM.yyyy"_s), lastDay.toString(u"dd.MM.yyyy"_s))
                                        : QString()),
            normal);

        // Which questions the class got wrong, hardest first.
        page.heading(u"Welche Fragen die Klasse falsch beantwortet hat"_s);
        struct Row {
            Stage stage;
            std::int32_t number;
            double share;
            const Exercise::Question* question;
        };
        std::vector<Row> rows;
        for (Stage stage : AllStages) {
            const std::vector<Exercise::Question>& asked = exercise->questions[std::size_t(stage)];
            for (std::size_t i = 0; i < asked.size(); ++i) {
                if (asked[i].asked > 0)
                    rows.push_back({stage, std::int32_t(i + 1), double(asked[i].rightFirst) / asked[i].asked,
                        &asked[i]});
            }
        }
        std::ranges::stable_sort(rows, {}, &Row::share);
        constexpr double RowHeight = 9.6;
        constexpr double LabelWidth = 22;
        constexpr double BarWidth = 110;
        constexpr double TextWidth = 215;
        const double barLeft = Margin + LabelWidth;
        const double textLeft = barLeft + BarWidth + 6;
        const double wrongLeft = textLeft + TextWidth + 6;
        page.text(Margin, page.y, u"Frage"_s, smallBold, LabelWidth);
        page.text(barLeft, page.y, u"beim ersten Mal richtig"_s, smallBold, BarWidth);
        page.text(
            textLeft, page.y, u"[richtige Antwort] im Satz; die schwersten zuerst"_s, smallBold, TextWidth);
        page.y += page.text(wrongLeft, page.y, u"häufigste falsche Antwort"_s, smallBold, Right - wrongLeft);
        for (const Row& row : rows) {
            page.room(RowHeight);
            const double top = page.y;
            page.text(
                Margin, top, stageLetter(row.stage) + QString::number(row.number), smallBold, LabelWidth);
            if (row.share > 0)
                page.box(barLeft, top + 1, BarWidth * row.share, RowHeight - 2.5, BarFill);
            page.box(barLeft, top + 1, BarWidth, RowHeight - 2.5, Qt::NoBrush);
            page.text(barLeft + 2, top, percent(row.question->rightFirst, row.question->asked), smallBold,
                BarWidth - 4);
            const QString text = !played.builtIn()
                ? played.questions[std::size_t(row.stage)].value(row.number - 1)
                : texts ? texts(row.stage, row.number)
                        : QString();
            page.text(textLeft, top, text, small, TextWidth);
            const auto most = std::ranges::max_element(
                row.question->wrong, {}, [](const auto& wrong) { return wrong.second; });
            if (most != row.question->wrong.end())
                page.text(wrongLeft, top, u"„%1“ %2×"_s.arg(most->first, QString::number(most->second)),
                    small, Right - wrongLeft);
            page.y += RowHeight;
        }

        // How the class did.
        page.heading(u"Wie die Klasse abgeschnitten hat"_s);
        page.room(92);
        const double chartTop = page.y;
        std::array<int, GradeScale.size()> grades {};
        std::vector<std::int32_t> perQuestion;
        std::array<int, 4> secondPasses {};
        for (const RunSummary& run : runs) {
            // By its lower end: the scale is a table of each file's own.
            if (const Grade* grade = gradeOf(run))
                ++grades[std::size_t(
                    std::ranges::find(GradeScale, grade->low, &Grade::low) - GradeScale.begin())];
            if (run.finished)
                perQuestion.push_back(run.secondsPerQuestion);
            for (Stage stage : AllStages)
                secondPasses[std::size_t(stage)] += run.passes[std::size_t(stage)] >= 2 ? 1 : 0;
        }
        const int most = std::max(1, *std::ranges::max_element(grades));
        constexpr double ColumnWidth = 34;
        constexpr double ChartHeight = 52;
        for (std::size_t i = 0; i < grades.size(); ++i) {
            const double left = Margin + double(i) * ColumnWidth;
            const double height = ChartHeight * grades[i] / most;
            const double base = chartTop + 12 + ChartHeight;
            if (grades[i] > 0)
                page.box(left + 4, base - height, ColumnWidth - 8, height, BarFill);
            page.text(left, base - height - 10, QString::number(grades[i]), smallBold, ColumnWidth,
                Qt::AlignHCenter);
            page.text(left, base + 2, GradeScale[i].name.toString(), small, ColumnWidth, Qt::AlignHCenter);
        }
        page.line(Margin, chartTop + 12 + ChartHeight, Margin + ColumnWidth * double(grades.size()),
            chartTop + 12 + ChartHeight);
        const double factsLeft = Margin + ColumnWidth * double(grades.size()) + 20;
        double factsY = chartTop + 8;
        factsY += page.text(factsLeft, factsY,
            u"Sekunden pro Frage (Median): "_s
                + (perQuestion.empty() ? u"–"_s : decimal(median(perQuestion))),
            normal);
        factsY += page.text(
            factsLeft, factsY, u"Läufe mit zweitem Durchgang (von %1):"_s.arg(runs.size()), normal);
        QStringList passes;
        for (Stage stage : AllStages) {
            if (played.rules.plays(stage))
                passes << u"Teil %1: %2"_s.arg(stageLetter(stage)).arg(secondPasses[std::size_t(stage)]);
        }
        page.text(factsLeft, factsY, passes.join(u",  "_s), normal);
        page.y = chartTop + ChartHeight + 28;

        // Each pupil, by name.
        page.heading(u"Jede Schülerin, jeder Schüler (mit den Durchgängen je Teil)"_s);
        std::vector<const RunSummary*> byName;
        for (const RunSummary& run : runs)
            byName.push_back(&run);
        QCollator collator(German);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true); // "Kind 2" before "Kind 10"
        std::ranges::stable_sort(byName, [&](const RunSummary* a, const RunSummary* b) {
            if (a->name.isEmpty() != b->name.isEmpty())
                return b->name.isEmpty();
            // Runs of one name, and those without, by their accounts.
            if (const int order = collator.compare(a->name, b->name))
                return order < 0;
            return collator.compare(a->account, b->account) < 0;
        });
        constexpr std::array<double, 10> Columns {0, 170, 230, 270, 330, 360, 390, 420, 450, Right - Margin};
        const auto header = [&] {
            const QStringList titles {
                u"Name"_s, u"Datum"_s, u"Minuten"_s, u"Note"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"Konto"_s};
            for (qsizetype i = 0; i < titles.size(); ++i)
                page.text(Margin + Columns[std::size_t(i)], page.y, titles[i], smallBold,
                    Columns[std::size_t(i) + 1] - Columns[std::size_t(i)] - 4);
            page.y += 10;
        };
        header();
        for (const RunSummary* run : byName) {
            if (page.y + 10 > Bottom) {
                page.newPage();
                page.y += page.text(
                    Margin, page.y, u"Jede Schülerin, jeder Schüler (weiter)"_s, page.font(9, true));
                header();
            }
            const Grade* grade = gradeOf(*run);
            QStringList cells {run->name.isEmpty() ? u"ohne Namen"_s : run->name,
                run->day.toString(u"dd.MM.yyyy"_s), run->finished ? decimal(run->seconds / 60.0) : u"–"_s,
                grade ? grade->name.toString() : u"nicht beendet"_s};
            // A stage the exercise leaves out has no passes to count; one
            // the run never finished, none yet.
            for (Stage stage : AllStages) {
                const std::int32_t passes = run->passes[std::size_t(stage)];
                cells << (!played.rules.plays(stage) ? u"–"_s
                        : passes > 0                 ? QString::number(passes)
                                                     : QString());
            }
            cells << run->account;
            for (qsizetype i = 0; i < cells.size(); ++i)
                page.text(Margin + Columns[std::size_t(i)], page.y, cells[i], small,
                    Columns[std::size_t(i) + 1] - Columns[std::size_t(i)] - 4);
            page.y += 10;
        }
    }
    page.painter.end();
    return pdf;
}

}
