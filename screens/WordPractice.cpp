// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordPractice.h"

#include "Program.h"
#include "exercises/TypedAnswer.h"
#include "results/WordKeeper.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const FontSpec Heading {.height = -16, .bold = true};
const FontSpec Text {.height = -16};

// Where the texts begin and how wide they may run: a sentence of Stage A
// is longer than the title screen's column.
constexpr int Left = 160;
constexpr int Width = 704;

QString wordsText(int count)
{
    return count == 1 ? u"ein Wort"_s : u"%1 Wörter"_s.arg(count);
}

}

WordPractice::WordPractice(Program& program)
    : Screen(program.desk, {.background = 16744703})
    , program(program)
{
    Label1 = addLabel({.left = Left, .top = 224, .height = 20, .font = Heading});
    Label2
        = addLabel({.left = Left, .top = 264, .width = Width, .height = 20, .font = Text, .wordWrap = true});
    Label3 = addLabel(
        {.left = Left, .top = 296, .width = Width, .height = 40, .font = Heading, .wordWrap = true});
    Edit1 = addEdit({.left = Left, .top = 344, .width = 273, .height = 26, .font = Text, .tabOrder = 0});
    Label4 = addLabel(
        {.left = Left, .top = 380, .width = Width, .height = 20, .font = Heading, .wordWrap = true});
    Button1 = addButton(
        {.left = 496, .top = 424, .width = 97, .height = 33, .caption = u"prüfen"_s, .tabOrder = 1});

    nameField(*Edit1, *Label2);

    Button1->OnClick = [this] { Button1Click(); };
    Edit1->OnReturn = [this] { Button1Click(); };
}

WordPractice::Asked WordPractice::askedAs(const BoxWord&)
{
    return Asked::typedCorrection;
}

void WordPractice::practise(std::vector<BoxWord> given)
{
    words = std::move(given);
    current = 0;
    sat = 0;
    ask();
}

void WordPractice::ask()
{
    if (current >= words.size()) {
        showEnd();
        return;
    }
    page = Page::asking;
    const BoxWord& word = words[current];
    Label1->setCaption(u"Meine Wörter: %1 von %2"_s.arg(current + 1).arg(words.size()));
    switch (askedAs(word)) {
    case Asked::typedCorrection:
        Label2->setCaption(word.key.sentence() ? u"Welches Wort gehört in die Lücke? Schreib es richtig."_s
                : word.wrong.isEmpty()         ? u"Schreib dieses Wort richtig ab."_s
                                               : u"So hast du das Wort geschrieben. Schreib es richtig."_s);
        Label3->setCaption(WordBox::askingFor(word).shown);
        break;
    }
    describeField(*Edit1, Label3->caption());
    Edit1->setVisible(true);
    Edit1->setReadOnly(false);
    Edit1->setText(QString());
    Label4->setVisible(false);
    Button1->setText(u"prüfen"_s);
    desk.FocusField(*Edit1);
}

void WordPractice::judge()
{
    const BoxWord& word = words[current];
    const WordBox::Asking asking = WordBox::askingFor(word);
    const QString typed = WordBox::withCommaSpaced(typedAnswer(Edit1->text()));
    const bool right = isRightAnswer(typed, asking.answer);
    if (right)
        ++sat;
    if (program.words)
        program.words->answered(word.key, typed, right);
    if (Session* practice = program.practice())
        practice->recordPractised({.right = word.key.right,
            .before = word.key.before,
            .after = word.key.after,
            .wrong = word.wrong,
            .typed = typed,
            .correct = right});
    page = Page::judged;
    Edit1->setText(asking.answer);
    Edit1->setReadOnly(true);
    Label4->setCaption(right ? u"Richtig!"_s : u"So ist es richtig: %1"_s.arg(asking.corrected));
    Label4->setVisible(true);
    // A screen reader hears the verdict with the field it stays in.
    describeField(*Edit1, Label4->caption());
    Button1->setText(u"weiter"_s);
    desk.FocusField(*Edit1);
}

void WordPractice::showEnd()
{
    page = Page::end;
    if (Session* practice = program.practice())
        practice->practiceEnded();
    const int left = program.words ? int(program.words->box().words.size()) : 0;
    Label1->setCaption(u"Fertig!"_s);
    Label2->setCaption(words.size() == 1
            ? (sat == 1 ? u"Du hast das Wort richtig geschrieben."_s
                        : u"Dieses Wort übst du bald noch einmal."_s)
            : u"Du hast %1 von %2 Wörtern richtig geschrieben."_s.arg(sat).arg(words.size()));
    Label3->setCaption(left == 0 ? u"Dein Wörterkasten ist leer."_s
                                 : u"In deinem Wörterkasten sind noch %1."_s.arg(wordsText(left)));
    Edit1->setVisible(false);
    Label4->setVisible(false);
    Button1->setText(u"fertig"_s);
    Button1->setFocus(Qt::OtherFocusReason);
}

void WordPractice::Button1Click()
{
    switch (page) {
    case Page::asking:
        judge();
        break;
    case Page::judged:
        ++current;
        ask();
        break;
    case Page::end:
        program.wordsPractised();
        break;
    }
}
