// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit12.h"

#include "Program.h"
#include "Unit1.h"
#include "Unit13.h"

#include <algorithm>
#include <array>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// The divisor stays 44 however often a stage was repeated.
constexpr std::int32_t Questions = 44;

// One row of the scale, matched against whole seconds per question. The rows must follow on
// without a hole, since a figure between two of them would find no sentence.
struct Grade {
    std::int32_t low; // seconds per question, both ends included
    std::int32_t high;
    QStringView sentence;
};

// The last row is open-ended: however slow the pupil, the result screen and
// the certificate still state a grade.
constexpr std::array<Grade, 8> GradeScale {{
    {0, 3, u"Das entspricht der Note eins"},
    {4, 5, u"Das entspricht der Note eins-zwei"},
    {6, 8, u"Das entspricht der Note zwei-drei"},
    {9, 11, u"Das entspricht der Note drei-vier"},
    {12, 14, u"Das entspricht der Note vier-fünf"},
    {15, 18, u"Das entspricht der Note fünf"},
    {19, 22, u"Das entspricht der Note fünf-sechs"},
    {23, std::numeric_limits<std::int32_t>::max(), u"Das entspricht der Note sechs"},
}};

}

// Labels 2, 5 and 7 start as a single space and are filled by the "Ergebnis:" button, so no
// figures or grade stand here before that press.
TForm12::TForm12(Program& program)
    : Screen(program.desk, {.background = 14017279})
    , program(program)
{
    Label1 = addLabel({.left = 336, .top = 240, .caption = u"So lange hast du gebraucht: "_s});
    Label2 = addLabel({.left = 392, .top = 288, .caption = u" "_s});
    Label3 = addLabel({.left = 360, .top = 464, .caption = u"Willst du einen Ausdruck?"_s});
    Label5 = addLabel({.left = 400, .top = 384, .caption = u" "_s});
    Label6 = addLabel({.left = 544, .top = 240, .caption = u"Sekunden pro Frage:"_s});
    Label7 = addLabel({.left = 560, .top = 280, .caption = u" "_s});
    Label4 = addLabel({.left = 360, .top = 360, .caption = u"Sekunden"_s});
    Button1 = addButton(
        {.left = 360, .top = 200, .width = 81, .height = 33, .caption = u"Ergebnis:"_s, .tabOrder = 0});
    Button2
        = addButton({.left = 320, .top = 496, .width = 65, .height = 25, .caption = u"ja"_s, .tabOrder = 1});
    Button3 = addButton(
        {.left = 432, .top = 496, .width = 65, .height = 25, .caption = u"nein"_s, .tabOrder = 2});

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
}

// The session clock runs on: a later press shows larger figures.
void TForm12::Button1Click()
{
    TotalSeconds = program.Form1->ElapsedSeconds;
    // Whole-number division drops the remainder, which decides the grade at the edges: 263 seconds
    // give 5 and "eins-zwei", 264 give 6 and "zwei-drei".
    SecondsPerQuestion = TotalSeconds / Questions;
    Label2->setCaption(IntToStr(TotalSeconds));
    Label7->setCaption(IntToStr(SecondsPerQuestion));
    // Takes the first row whose range holds the figure. With 400 seconds in all, 400 / 44 is 9,
    // which falls in the row 9 to 11: "drei-vier".
    const auto grade = std::ranges::find_if(GradeScale,
        [this](const Grade& row) { return SecondsPerQuestion >= row.low && SecondsPerQuestion <= row.high; });
    // A figure below 0 would match no row; the label then keeps its earlier text instead of the
    // end iterator being read.
    if (grade != GradeScale.end())
        Label5->setCaption(grade->sentence.toString());
}

// "ja" goes on to the certificate screen.
void TForm12::Button2Click()
{
    program.desk.ShowScreen(*program.Form13);
    program.desk.CloseScreen(*this);
}

// "nein" closes the title screen rather than this one, because the program runs until the title
// screen is closed.
void TForm12::Button3Click()
{
    program.desk.CloseScreen(*program.Form1);
}
