// SPDX-License-Identifier: GPL-3.0-or-later
#include "WordPractice.h"

#include "Program.h"
#include "exercises/ReadAloud.h"
#include "exercises/TypedAnswer.h"
#include "platform/Speech.h"
#include "results/WordKeeper.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a practice as a chain of pages on one set of widgets. practise() takes the list and resets
// the counters, ask() puts up the word at `current`, judge() checks and reports the answer, and
// showEnd() follows the last word. `page` tells Button1Click() which step is next, and `asked`
// whether the word was dictated or shown for correction. Since the widgets are reused, each step
// sets again the texts, locks and visibility it needs.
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
    // Stands 12 to the right of the field (160 + 273 + 12 = 445) and 3 higher, as it is 33 high
    // and the field 26.
    Button2 = addButton({.left = 445,
        .top = 341,
        .width = 97,
        .height = 33,
        .caption = u"vorlesen"_s,
        .tabOrder = 2,
        .visible = false});

    nameField(*Edit1, *Label2);

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    // Enter takes the button's path: it judges on an asking page and moves on from a judged one.
    // ask() and judge() both leave the focus in the field for this.
    Edit1->OnReturn = [this] { Button1Click(); };
    OnReadAloudKey = [this] { Button2Click(); };
    SpokenText = [this] {
        return ReadAloud::page({Label1->caption(), Label2->caption(), ReadAloud::dotsAsGap(Label3->caption()),
            Label4->caption()});
    };
}

WordPractice::~WordPractice() = default;

void WordPractice::prepareVoice()
{
    // The voice is fetched once and kept. Until then `speech` is null, which askedAs() and judge()
    // test for.
    if (!speech)
        speech = &program.desk.speech();
}

// A voice still being prepared is not waited for: its words are asked as
// typed corrections until it is ready.
WordPractice::Asked WordPractice::askedAs(const BoxWord& word) const
{
    const bool voice = speech && speech->ready() && speech->hasGermanVoice();
    return voice && !word.key.sentence() ? Asked::dictated : Asked::typedCorrection;
}

void WordPractice::practise(std::vector<BoxWord> given)
{
    prepareVoice();
    words = std::move(given);
    current = 0;
    sat = 0;
    ask();
}

void WordPractice::ask()
{
    // Reached after the last word, and at once for an empty list.
    if (current >= words.size()) {
        showEnd();
        return;
    }
    page = Page::asking;
    const BoxWord& word = words[current];
    Label1->setCaption(u"Meine Wörter: %1 von %2"_s.arg(current + 1).arg(words.size()));
    // Decided once as the page comes up and then kept, so a voice that gets ready meanwhile does
    // not change a word already on show.
    asked = askedAs(word);
    switch (asked) {
    case Asked::typedCorrection:
        showTyped(word);
        break;
    case Asked::dictated:
        Label2->setCaption(u"Hör genau zu und schreib das Wort auf."_s);
        Label3->setCaption(u"Mit „vorlesen“ oder F9 hörst du es noch einmal."_s);
        describeField(*Edit1, u"Mit der Eingabetaste wird geprüft, mit F9 noch einmal vorgelesen."_s);
        Button2->setVisible(true);
        sayWord();
        break;
    }
    Edit1->setVisible(true);
    // judge() left the field locked and holding the last answer; both are undone for the new word.
    Edit1->setReadOnly(false);
    Edit1->setText(QString());
    Label4->setVisible(false);
    Button1->setText(u"prüfen"_s);
    desk.FocusField(*Edit1);
}

void WordPractice::showTyped(const BoxWord& word)
{
    // Set here too because notSaid() arrives with `asked` still at dictated. From then on
    // "vorlesen" and F9 do nothing, and the answer is recorded as not dictated.
    asked = Asked::typedCorrection;
    Label2->setCaption(word.key.sentence() ? u"Welches Wort gehört in die Lücke? Schreib es richtig."_s
            : word.wrong.isEmpty()         ? u"Schreib dieses Wort richtig ab."_s
                                           : u"So hast du das Wort geschrieben. Schreib es richtig."_s);
    Label3->setCaption(WordBox::askingFor(word).shown);
    describeField(*Edit1, Label3->caption());
    Button2->setVisible(false);
}

// A voice that fails at the word asks it as a typed correction instead,
// on the same page: the pupil is not left with a word never heard.
void WordPractice::sayWord()
{
    // The ending may arrive when this screen is gone, which the QPointer shows, or when another
    // word is up, which the index shows.
    const QPointer<WordPractice> here(this);
    const std::size_t index = current;
    speech->say(words[index].key.right, Speech::Pace::Normal, [here, index](const Speech::Ending& ending) {
        if (!here || ending.played)
            return;
        // Comes from the event loop, a handler of its own.
        here->desk.dispatch([&] { here->notSaid(index); });
    });
}

void WordPractice::notSaid(std::size_t index)
{
    // A late failure must not change another page: if index 2 fails when `current` is already 3,
    // it is ignored. So is a second failure of the same word, as the first has made it a typed
    // correction.
    if (current != index || page != Page::asking || asked != Asked::dictated)
        return;
    showTyped(words[index]);
    desk.FocusField(*Edit1);
    // showTyped() leaves the field's text alone, so what the pupil has written stays, with the
    // caret after it and nothing selected.
    Edit1->end(false);
}

void WordPractice::Button2Click()
{
    // F9 comes here even while the button is hidden, so the page and the way of asking are tested
    // here.
    if (page != Page::asking || asked != Asked::dictated)
        return;
    sayWord();
    // Back to the field where the pupil was writing, the caret after what
    // is written, so that the next key goes on with it.
    desk.FocusField(*Edit1);
    Edit1->end(false);
}

void WordPractice::judge()
{
    // Ends a reading still under way, so that the word is not spoken into the verdict.
    if (speech)
        speech->stop();
    const BoxWord& word = words[current];
    const WordBox::Asking asking = WordBox::askingFor(word);
    // The tidied text is what is compared, and the box and the session's record both get this same
    // form.
    const QString typed = WordBox::withCommaSpaced(typedAnswer(Edit1->text()));
    const bool right = isRightAnswer(typed, asking.answer);
    if (right)
        ++sat;
    // The box and the session may each be absent; the word is judged and shown all the same.
    if (program.words)
        program.words->answered(word.key, typed, right);
    if (Session* practice = program.practice())
        practice->recordPractised({.right = word.key.right,
            .before = word.key.before,
            .after = word.key.after,
            .wrong = word.wrong,
            .typed = typed,
            .correct = right,
            .dictated = asked == Asked::dictated});
    page = Page::judged;
    // The pupil's text has been read and passed on by now, so the field can be overwritten with
    // the answer.
    Edit1->setText(asking.answer);
    Edit1->setReadOnly(true);
    Label4->setCaption(right ? u"Richtig!"_s : u"So ist es richtig: %1"_s.arg(asking.corrected));
    Label4->setVisible(true);
    Button2->setVisible(false);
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
    // Counts the box's whole list after the last answer, not this practice's words, so words can
    // be left even when all of these were right.
    const int left = program.words ? int(program.words->box().words.size()) : 0;
    Label1->setCaption(u"Fertig!"_s);
    // A practice of one word has its own two sentences, chosen by `sat` being 1 or 0; a longer one
    // gives the numbers, such as 7 of 10.
    Label2->setCaption(words.size() == 1
            ? (sat == 1 ? u"Du hast das Wort richtig geschrieben."_s
                        : u"Dieses Wort übst du bald noch einmal."_s)
            : u"Du hast %1 von %2 Wörtern richtig geschrieben."_s.arg(sat).arg(words.size()));
    Label3->setCaption(left == 0 ? u"Dein Wörterkasten ist leer."_s
                                 : u"In deinem Wörterkasten sind noch %1."_s.arg(wordsText(left)));
    Edit1->setVisible(false);
    Label4->setVisible(false);
    Button1->setText(u"fertig"_s);
    // With the field hidden, Enter no longer reaches it, so the focus goes to the button.
    Button1->setFocus(Qt::OtherFocusReason);
}

void WordPractice::Button1Click()
{
    switch (page) {
    case Page::asking:
        judge();
        break;
    case Page::judged:
        // Moves on only here, as the judged page still belongs to words[current]. After the last
        // of ten words `current` becomes 10 and ask() shows the end.
        ++current;
        ask();
        break;
    case Page::end:
        program.wordsPractised();
        break;
    }
}
