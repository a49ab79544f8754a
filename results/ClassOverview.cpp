// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassOverview.h"

#include "Counts.h"
#include "platform/System.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace ClassOverview {

namespace {

// Decimal commas and name sorting go through this locale, so the PDF comes out the same whatever
// language the computer is set to.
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
// Right and Bottom are positions, not sizes: the usable area ends at 553 across and 800 down.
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
        // The writer gets no margins of its own, so its origin is the corner of the paper and
        // Margin alone keeps the border. Layout and resolution are set before painter.begin() so
        // that the first page already has them.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        writer.setResolution(300);
        writer.setTitle(u"Klassenübersicht"_s);
        writer.setCreator(u"Melvaro 2"_s);
        painter.begin(&writer);
        const QStringList families = System::arialFamilies();
        family = families.isEmpty() ? u"Sans"_s : families.front();
    }

    // Moves y back to the top, so a position copied from y before this call belongs to the old
    // page. Fonts, pens and scale carry over.
    void newPage()
    {
        writer.newPage();
        y = Margin;
    }
    // A new page when `height` does not fit below.
    void room(double height)
    {
        // A row of 9.6 points at y = 795 would end at 804.6, past 800, and goes to the next page;
        // one that ends at exactly 800 still stays.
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
        // Measured for the writer, not the screen, so widths and heights are in its pixels: at 300
        // dots per inch a point is about 4.17 of them. Hence the limit is multiplied by scale()
        // and the returned height divided by it.
        const QFontMetricsF metrics(font, &writer);
        const double lineWidth = width > 0 ? width : Right - x;
        const QString shown = metrics.elidedText(line, Qt::ElideRight, lineWidth * scale());
        // The rectangle is two lines tall and clipping is off, so no part of a letter is cut; as
        // the text sits at the top, the spare height does not move it.
        painter.drawText(area(x, top, lineWidth, 2 * metrics.height() / scale()),
            int(align | Qt::AlignTop | Qt::TextDontClip), shown);
        return metrics.height() / scale();
    }

    // A box, filled or not, its outline a thin black line.
    void box(double x, double top, double width, double height, const QBrush& fill)
    {
        // Leaves a black pen behind, which the texts drawn next rely on, since drawText() uses the
        // painter's current pen.
        painter.setPen(QPen(Qt::black, 0.4 * scale()));
        painter.setBrush(fill);
        painter.drawRect(area(x, top, width, height));
        painter.setBrush(Qt::NoBrush);
    }

    void line(double x1, double y1, double x2, double y2, const QColor& colour = Qt::black)
    {
        painter.setPen(QPen(colour, 0.6 * scale()));
        painter.drawLine(QPointF(x1, y1) * scale(), QPointF(x2, y2) * scale());
        // Without this the text after a heading would take on the grey of the heading's rule.
        painter.setPen(Qt::black);
    }

    void heading(const QString& title)
    {
        // Asks for more than the heading itself takes, so that it is not left alone at the foot of
        // a page.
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

    // Declared before the painter on purpose: members are destroyed in reverse order, and the
    // painter must go before the device it paints on.
    QPdfWriter writer;
    QPainter painter;
    QString family;
    double y = Margin;
};

// The exercise, the folder, how many runs and names, the first and last day.
void drawHead(Page& page, const Exercise& exercise, const ClassFigures& figures, const QString& folder)
{
    const QFont normal = page.font(9);
    page.y += page.text(Margin, page.y, u"Klassenübersicht: "_s + exercise.title(), page.font(15, true));
    page.y += page.text(Margin, page.y, u"Ordner: "_s + folder, normal);
    const PlayedExercise& played = exercise.played();
    if (!played.builtIn())
        page.y += page.text(Margin, page.y,
            u"Eigene Übung, Kennung %1, Notenteiler %2"_s.arg(played.id).arg(played.rules.gradeDivisor),
            normal);
    page.y += page.text(Margin, page.y,
        u"%1 (%2 beendet), %3%4"_s.arg(counted(figures.runs, u"Lauf"_s, u"Läufe"_s))
            .arg(figures.finished)
            .arg(figures.names == 1 ? u"1 Name"_s : u"%1 verschiedene Namen"_s.arg(figures.names))
            .arg(figures.firstDay.isValid() ? u"; vom %1 bis %2"_s.arg(
                     figures.firstDay.toString(u"dd.MM.yyyy"_s), figures.lastDay.toString(u"dd.MM.yyyy"_s))
                                            : QString()),
        normal);
}

// Every question as a bar of its share right first, hardest first, with
// its text and the wrong answer given most often.
// A section of rows in columns: a name, a bar, a column 6 points after
// the bar and a last one to the right margin, in the rows' small fonts.
struct Columns {
    QFont small;
    QFont smallBold;
    double barLeft;
    double thirdLeft;
    double lastLeft;
};

// The section's heading and its columns: the bar after the name's width,
// the last column `thirdSpan` after the third.
Columns startColumns(Page& page, const QString& heading, double nameWidth, double barWidth, double thirdSpan)
{
    Columns columns {page.font(7), page.font(7, true), Margin + nameWidth, 0, 0};
    page.heading(heading);
    columns.thirdLeft = columns.barLeft + barWidth + 6;
    columns.lastLeft = columns.thirdLeft + thirdSpan;
    return columns;
}

void drawQuestions(
    Page& page, const PlayedExercise& played, const ClassFigures& figures, const QuestionTexts& texts)
{
    constexpr double RowHeight = 9.6;
    constexpr double LabelWidth = 22;
    constexpr double BarWidth = 110;
    constexpr double TextWidth = 215;
    const auto [small, smallBold, barLeft, textLeft, wrongLeft] = startColumns(
        page, u"Welche Fragen die Klasse falsch beantwortet hat"_s, LabelWidth, BarWidth, TextWidth + 6);
    page.text(Margin, page.y, u"Frage"_s, smallBold, LabelWidth);
    page.text(barLeft, page.y, u"beim ersten Mal richtig"_s, smallBold, BarWidth);
    page.text(textLeft, page.y, u"[richtige Antwort] im Satz; die schwersten zuerst"_s, smallBold, TextWidth);
    page.y += page.text(wrongLeft, page.y, u"häufigste falsche Antwort"_s, smallBold, Right - wrongLeft);
    for (const QuestionFigures& question : figures.hardestFirst) {
        page.room(RowHeight);
        const double top = page.y;
        const QString label = question.stage == Stage::Dictation ? u"Satz "_s : stageLetter(question.stage);
        page.text(Margin, top, label + QString::number(question.number), smallBold, LabelWidth);
        if (question.share() > 0)
            page.box(barLeft, top + 1, BarWidth * question.share(), RowHeight - 2.5, BarFill);
        page.box(barLeft, top + 1, BarWidth, RowHeight - 2.5, Qt::NoBrush);
        page.text(barLeft + 2, top, percent(question.rightFirst, question.asked), smallBold, BarWidth - 4);
        const QString text = !played.builtIn()
            ? played.questions[std::size_t(question.stage)].value(question.number - 1)
            : texts ? texts(question.stage, question.number)
                    : QString();
        page.text(textLeft, top, text, small, TextWidth);
        if (question.mostWrongCount > 0 && !question.mostWrongWord.isEmpty())
            page.text(wrongLeft, top,
                (question.mostWrong.isEmpty()
                        ? u"„%1“ fehlt"_s.arg(question.mostWrongWord)
                        : u"„%1“ statt „%2“"_s.arg(question.mostWrong, question.mostWrongWord))
                    + u" %1×"_s.arg(question.mostWrongCount),
                small, Right - wrongLeft);
        else if (question.mostWrongCount > 0)
            page.text(wrongLeft, top,
                u"„%1“ %2×"_s.arg(question.mostWrong, QString::number(question.mostWrongCount)), small,
                Right - wrongLeft);
        page.y += RowHeight;
    }
}

// The grades as a bar chart, the median seconds per question beside it and
// the second passes of each stage the exercise plays.
void drawClassResult(Page& page, const ClassFigures& figures)
{
    const QFont small = page.font(7);
    const QFont smallBold = page.font(7, true);
    const QFont normal = page.font(9);
    page.heading(u"Wie die Klasse abgeschnitten hat"_s);
    page.room(92);
    const double chartTop = page.y;
    const std::array<std::int32_t, GradeScale.size()>& grades = figures.grades;
    const std::int32_t most = std::max(1, *std::ranges::max_element(grades));
    constexpr double ColumnWidth = 34;
    constexpr double ChartHeight = 52;
    const double base = chartTop + 12 + ChartHeight;
    for (std::size_t i = 0; i < grades.size(); ++i) {
        const double left = Margin + double(i) * ColumnWidth;
        const double height = ChartHeight * grades[i] / most;
        if (grades[i] > 0)
            page.box(left + 4, base - height, ColumnWidth - 8, height, BarFill);
        page.text(
            left, base - height - 10, QString::number(grades[i]), smallBold, ColumnWidth, Qt::AlignHCenter);
        page.text(left, base + 2, GradeScale[i].name.toString(), small, ColumnWidth, Qt::AlignHCenter);
    }
    page.line(Margin, base, Margin + ColumnWidth * double(grades.size()), base);
    const double factsLeft = Margin + ColumnWidth * double(grades.size()) + 20;
    double factsY = chartTop + 8;
    factsY += page.text(factsLeft, factsY,
        u"Sekunden pro Frage (Median): "_s
            + (figures.medianSecondsPerQuestion ? decimal(*figures.medianSecondsPerQuestion) : u"–"_s),
        normal);
    factsY
        += page.text(factsLeft, factsY, u"Läufe mit zweitem Durchgang (von %1):"_s.arg(figures.runs), normal);
    QStringList passes;
    for (const SecondPasses& stage : figures.secondPasses)
        passes << u"Teil %1: %2"_s.arg(stageLetter(stage.stage)).arg(stage.runs);
    factsY += page.text(factsLeft, factsY, passes.join(u",  "_s), normal);
    if (figures.ungraded > 0)
        page.text(factsLeft, factsY,
            u"Ohne Note (Notenschutz), nicht im Diagramm: %1"_s.arg(
                counted(figures.ungraded, u"Lauf"_s, u"Läufe"_s)),
            normal);
    page.y = chartTop + ChartHeight + 28;
}

// One row per run, by name: date, minutes, grade, the passes of each stage
// and the login; its heading again on each further page.
void drawRows(Page& page, const Exercise& exercise, const ClassFigures& figures)
{
    const QFont small = page.font(7);
    const QFont smallBold = page.font(7, true);
    page.heading(u"Jede Schülerin, jeder Schüler (mit den Durchgängen je Teil)"_s);
    const RunRules& rules = exercise.played().rules;
    // Where a run had accommodations, a column names them: the name and
    // the login give it room. A set's dictation has a column of its own
    // before the login.
    const bool accommodated
        = std::ranges::any_of(exercise.runs(), [](const RunSummary& run) { return run.given.any(); });
    const bool dictation = rules.plays(Stage::Dictation);
    const std::vector<double> Columns = accommodated
        ? (dictation
                ? std::vector<double> {0, 110, 155, 194, 245, 265, 285, 305, 325, 355, 405, Right - Margin}
                : std::vector<double> {0, 110, 155, 194, 245, 265, 285, 305, 325, 375, Right - Margin})
        : (dictation ? std::vector<double> {0, 170, 230, 270, 330, 360, 390, 420, 450, 490, Right - Margin}
                     : std::vector<double> {0, 170, 230, 270, 330, 360, 390, 420, 450, Right - Margin});
    const auto cellsAt = [&](const QStringList& cells, const QFont& font) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            page.text(Margin + Columns[std::size_t(i)], page.y, cells[i], font,
                Columns[std::size_t(i) + 1] - Columns[std::size_t(i)] - 4);
        page.y += 10;
    };
    QStringList titles {u"Name"_s, u"Datum"_s, u"Minuten"_s, u"Note"_s, u"A"_s, u"B"_s, u"C"_s, u"D"_s};
    if (dictation)
        titles << stageLetter(Stage::Dictation);
    titles << u"Konto"_s;
    if (accommodated)
        titles << u"Nachteilsausgleich"_s;
    cellsAt(titles, smallBold);
    for (const std::size_t index : figures.byName) {
        const RunSummary& run = exercise.runs()[index];
        if (page.y + 10 > Bottom) {
            page.newPage();
            page.y
                += page.text(Margin, page.y, u"Jede Schülerin, jeder Schüler (weiter)"_s, page.font(9, true));
            cellsAt(titles, smallBold);
        }
        const Grade* grade = run.grade();
        QStringList cells {run.name.isEmpty() ? u"ohne Namen"_s : run.name, run.day.toString(u"dd.MM.yyyy"_s),
            run.finished ? decimal(run.seconds / 60.0) : u"–"_s,
            grade                                   ? grade->name.toString()
                : run.finished && !run.given.graded ? u"ohne Note"_s
                                                    : u"nicht beendet"_s};
        // A stage the exercise leaves out has no passes to count; one the
        // run never finished, none yet.
        for (Stage stage : AllStages) {
            if (stage == Stage::Dictation && !dictation)
                continue;
            const std::int32_t passes = run.passes[std::size_t(stage)];
            cells << (!rules.plays(stage) ? u"–"_s : passes > 0 ? QString::number(passes) : QString());
        }
        cells << run.account;
        if (accommodated)
            cells << accommodationsText(run.given);
        cellsAt(cells, small);
    }
}

// The pupils' own words: their practices, one row per folder and account;
// then their boxes, one row per folder, and the words in the most boxes.
void drawWordBoxes(Page& page, const WordBoxes& boxes, const QString& folder)
{
    page.y += page.text(Margin, page.y,
                  boxes.pupils.empty() ? u"Meine Wörter: geübt"_s
                                       : u"Meine Wörter: die Wörterkästen der Klasse"_s,
                  page.font(15, true))
        + 2;
    page.y += page.text(Margin, page.y, folder, page.font(8)) + 6;
    const QFont small = page.font(7);
    const QFont smallBold = page.font(7, true);
    constexpr std::array<double, 8> Columns {0, 250, 290, 330, 370, 410, 450, Right - Margin};
    const auto cellsIn = [&](const auto& columns, const QStringList& cells, const QFont& font) {
        if (page.y + 10 > Bottom)
            page.newPage();
        // A cell needs the column after its own for its width.
        const std::size_t shown = std::min(std::size_t(cells.size()), columns.size() - 1);
        for (std::size_t i = 0; i < shown; ++i)
            page.text(
                Margin + columns[i], page.y, cells[qsizetype(i)], font, columns[i + 1] - columns[i] - 4);
        page.y += 10;
    };
    const auto cellsAt = [&](const QStringList& cells, const QFont& font) { cellsIn(Columns, cells, font); };
    // Not graded: how often each pupil practised and how many words sat.
    if (!boxes.practised.empty()) {
        constexpr std::array<double, 7> PracticeColumns {0, 250, 290, 330, 370, 430, Right - Margin};
        page.heading(u"Geübt mit „meine Wörter üben“"_s);
        cellsIn(PracticeColumns,
            {u"Ordner"_s, u"Übungen"_s, u"Wörter"_s, u"richtig"_s, u"zuletzt"_s, u"Konto"_s}, smallBold);
        for (const WordBoxes::Practices& pupil : boxes.practised)
            cellsIn(PracticeColumns,
                {pupil.folder, QString::number(pupil.practices), QString::number(pupil.words),
                    QString::number(pupil.right),
                    pupil.last.isValid() ? pupil.last.toString(u"dd.MM.yyyy"_s) : u"–"_s, pupil.account},
                small);
        page.y += 6;
    }
    if (boxes.pupils.empty())
        return;
    page.heading(u"Wörter je Fach (Fach 1: bald wieder dran; Fach 5: fast gelernt)"_s);
    cellsAt({u"Ordner"_s, u"Fach 1"_s, u"Fach 2"_s, u"Fach 3"_s, u"Fach 4"_s, u"Fach 5"_s, u"zusammen"_s},
        smallBold);
    for (const WordBoxes::Pupil& pupil : boxes.pupils) {
        QStringList cells {pupil.folder};
        int all = 0;
        for (const int count : pupil.compartments) {
            cells << QString::number(count);
            all += count;
        }
        cells << QString::number(all);
        cellsAt(cells, small);
    }
    page.heading(u"Die häufigsten Wörter in den Kästen"_s);
    cellsAt({u"Wort"_s, u"Kästen"_s}, smallBold);
    for (const auto& [word, count] : boxes.frequent)
        cellsAt({word, QString::number(count)}, small);
}

// The kinds of mistake the class's wrong answers fell on, the most first,
// each as a bar with its count, how many pupils made it and up to two
// examples; then each named pupil's three most frequent kinds.
void drawKinds(Page& page, const ClassFigures& figures)
{
    constexpr double LineHeight = 8.5;
    constexpr double NameWidth = 104;
    constexpr double BarWidth = 120;
    constexpr double PupilsWidth = 30;
    const auto [small, smallBold, barLeft, pupilsLeft, examplesLeft] = startColumns(
        page, u"Welche Arten von Fehlern die Klasse gemacht hat"_s, NameWidth, BarWidth, PupilsWidth);
    if (figures.kinds.empty()) {
        page.y += page.text(
            Margin, page.y, u"Keine falsche Antwort, die einer Fehlerart zugeordnet ist."_s, page.font(9));
        return;
    }
    page.text(Margin, page.y, u"Fehlerart"_s, smallBold, NameWidth);
    page.text(barLeft, page.y, u"falsche Antworten aller Durchgänge"_s, smallBold, BarWidth);
    page.text(pupilsLeft, page.y, u"Kinder"_s, smallBold, PupilsWidth);
    page.y += page.text(examplesLeft, page.y, u"Beispiele"_s, smallBold, Right - examplesLeft) + 3;
    const std::int32_t most = std::max(1, figures.kinds.front().answers);
    for (const KindFigures& kind : figures.kinds) {
        const double height = LineHeight * double(std::max<qsizetype>(1, kind.examples.size())) + 3;
        page.room(height);
        const double top = page.y;
        page.text(Margin, top, rowOf(kind.kind).name.toString(), smallBold, NameWidth);
        const double length = (BarWidth - 24) * kind.answers / most;
        page.box(barLeft, top + 1, length, LineHeight - 2, BarFill);
        page.text(barLeft + length + 3, top, QString::number(kind.answers), smallBold, 24);
        page.text(pupilsLeft, top, QString::number(kind.pupils), small, PupilsWidth);
        for (qsizetype e = 0; e < kind.examples.size(); ++e)
            page.text(
                examplesLeft, top + LineHeight * double(e), kind.examples[e], small, Right - examplesLeft);
        page.y += height;
    }
    page.y += 6;
    const QString pupilsTitle = u"Die häufigsten Fehlerarten jeder Schülerin, jedes Schülers"_s;
    page.heading(pupilsTitle);
    constexpr double PupilWidth = 110;
    for (const PupilKinds& pupil : figures.pupils) {
        if (page.y + 10 > Bottom) {
            page.newPage();
            page.y += page.text(Margin, page.y, pupilsTitle + u" (weiter)"_s, page.font(9, true));
        }
        page.text(Margin, page.y, pupil.name, smallBold, PupilWidth - 4);
        QStringList most;
        for (const auto& [kind, count] : pupil.most)
            most << u"%1 (%2)"_s.arg(rowOf(kind).name).arg(count);
        page.text(Margin + PupilWidth, page.y, most.isEmpty() ? u"–"_s : most.join(u", "_s), small);
        page.y += 10;
    }
}

}

QByteArray draw(const std::vector<const Exercise*>& exercises, const QString& folder,
    const QuestionTexts& texts, const WordBoxes& boxes)
{
    QByteArray pdf;
    QBuffer out(&pdf);
    out.open(QIODevice::WriteOnly);
    Page page(out);
    bool first = true;
    for (const Exercise* exercise : exercises) {
        if (!std::exchange(first, false))
            page.newPage();
        const ClassFigures figures = exercise->figures();
        drawHead(page, *exercise, figures, folder);
        drawQuestions(page, exercise->played(), figures, texts);
        drawClassResult(page, figures);
        drawRows(page, *exercise, figures);
        // A page of its own, to hand on to whoever plans the next lessons.
        page.newPage();
        drawKinds(page, figures);
    }
    if (!boxes.empty()) {
        if (!first)
            page.newPage();
        drawWordBoxes(page, boxes, folder);
    }
    page.painter.end();
    return pdf;
}

}
