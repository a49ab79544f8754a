// SPDX-License-Identifier: GPL-3.0-or-later
#include "Result.h"

#include "Program.h"
#include "exercises/ReadAloud.h"
#include "session/Rules.h"

using namespace Qt::Literals::StringLiterals;

// Shows the run's time on request and leads on from the result. The constructor lays out the page
// with blank captions where figures will go and binds the three buttons. A press of Button1 reads
// the elapsed seconds once, hands them to the session, then reads the derived figures back into
// the labels. SpokenText uses the copy kept at that press, so the spoken figures match the page
// although the clock runs on.
Result::Result(Program& program)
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
    SpokenText = [this] { return ReadAloud::result(shownFigures); };
}

// The session clock runs on: a later press shows larger figures.
void Result::Button1Click()
{
    TotalSeconds = program.session.ElapsedSeconds;
    // The session divides by the exercise's grade divisor.
    program.session.showFigures(TotalSeconds);
    // Relies on showFigures having run just above: figures() is dereferenced here without a test.
    SecondsPerQuestion = program.session.figures()->secondsPerQuestion();
    shownFigures = program.session.figures();
    Label2->setCaption(IntToStr(TotalSeconds));
    Label7->setCaption(IntToStr(SecondsPerQuestion));
    // A time allowance grades the seconds divided; the figures stay as
    // measured.
    if (const std::optional<QString> sentence = program.session.figures()->gradeSentence())
        Label5->setCaption(*sentence);
}

void Result::Button2Click()
{
    // Button2 closes this screen once the certificate is up; Button3 instead closes the title
    // screen and leaves this one alone.
    program.desk.ShowScreen(program.certificate());
    program.desk.CloseScreen(*this);
}

void Result::Button3Click()
{
    program.desk.CloseScreen(program.title());
}
