// SPDX-License-Identifier: GPL-3.0-or-later
#include "DictationPage.h"

#include "Program.h"
#include "exercises/Dictation.h"
#include "exercises/PageFonts.h"
#include "exercises/PageGeometry.h"
#include "exercises/ReadAloud.h"
#include "platform/Speech.h"

#include <QFontMetrics>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

const FontSpec Heading {.face = u"Arial"_s, .height = -16, .colour = clRed};
const FontSpec Counter {.face = u"Arial"_s, .height = -16, .bold = true};
const FontSpec Note {.face = u"Arial"_s, .height = -16};

// How each kind of mark looks: struck through where the typed word is not
// the sentence's, underlined where the right form stands, in brackets where
// a word was missing, so that the correction reads in black and white.
struct MarkStyle {
    FontSpec font;
    QString before = {};
    QString after = {};
};
const MarkStyle RightWord {.font = {.face = u"Arial"_s, .height = -19}};
const MarkStyle StruckWord {.font = {.face = u"Arial"_s, .height = -19, .colour = clRed, .strikeOut = true}};
const MarkStyle RightForm {.font = {.face = u"Arial"_s, .height = -19, .bold = true, .underline = true}};
const MarkStyle MissingWord {.font = {.face = u"Arial"_s, .height = -19, .bold = true, .underline = true},
    .before = u"["_s,
    .after = u"]"_s};

// The corrected sentence's rows, and the most pieces they show (a word and
// the right form beside it are two).
constexpr int MarksTop = 304;
constexpr int MarksPitch = 32;
constexpr int MarksRows = 8;
constexpr int MostMarks = 64;
constexpr int WordGap = 8;
constexpr int FormGap = 4;

const QString Legend = u"Durchgestrichen: falsch oder zu viel.   Unterstrichen: so wird es geschrieben.   "
                       u"[ ]: das Wort hat gefehlt."_s;

}

DictationPage::DictationPage(Program& program, const SetDictation& content)
    : Screen(program.desk, {.background = 13434854})
    , program(program)
    , content(content)
    // Opened as the run's road is built: the voice is ready by the time the
    // first sentence comes up, and no handler waits for it.
    , speech(program.desk.speech())
{
    Label1 = addLabel(
        {.left = 184, .top = 56, .caption = u"Hör genau zu und schreib den Satz auf!"_s, .font = Heading});
    Label33 = addLabel({.left = 32, .top = 48, .caption = u"Punkte:"_s});
    Edit15 = addEdit({.left = 72, .top = 40, .width = 73, .height = 21, .text = u" "_s, .tabOrder = 5});
    Label2 = addLabel({.left = Page::DictationFieldLeft, .top = 104, .caption = u" "_s, .font = Counter});
    Button2 = addButton({.left = Page::DictationFieldLeft,
        .top = 136,
        .width = 137,
        .height = 41,
        .caption = u"vorlesen"_s,
        .tabOrder = 2});
    Button3 = addButton({.left = 192,
        .top = 136,
        .width = 161,
        .height = 41,
        .caption = u"langsam vorlesen"_s,
        .tabOrder = 3});
    Label3 = addLabel({.left = 368, .top = 148, .caption = u" "_s, .font = Note});
    Edit1 = addEdit({.left = Page::DictationFieldLeft,
        .top = 200,
        .width = Page::DictationFieldWidth,
        .height = 24,
        .text = QString(),
        .font = PageFonts::DictationField,
        .tabOrder = 0});
    Button4 = addButton({.left = Page::DictationFieldLeft,
        .top = 240,
        .width = 137,
        .height = 41,
        .caption = u"prüfen"_s,
        .tabOrder = 1});
    Label4 = addLabel({.left = 200, .top = 252, .caption = u" "_s, .font = Counter});
    for (int i = 0; i < MostMarks; ++i)
        marks.push_back(
            addLabel({.left = 0, .top = 0, .caption = u" "_s, .font = RightWord.font, .visible = false}));
    Label5 = addLabel({.left = Page::DictationFieldLeft, .top = 600, .caption = Legend, .visible = false});
    Button1 = addButton({.left = 464,
        .top = 672,
        .width = 137,
        .height = 41,
        .caption = u"weiter........."_s,
        .tabOrder = 4});

    nameField(*Edit15, *Label33);
    nameField(*Edit1, *Label2);
    describeField(*Edit1, u"Mit der Eingabetaste wird geprüft, mit F9 noch einmal vorgelesen."_s);

    Button2->OnClick = [this] { Button2Click(); };
    Button3->OnClick = [this] { Button3Click(); };
    Button4->OnClick = [this] { Button4Click(); };
    Button1->OnClick = [this] { Button1Click(); };
    Edit1->OnReturn = [this] { Button4Click(); };
    OnReadAloudKey = [this] { Button2Click(); };
    // The speaker button reads the page; its sentence is what "vorlesen"
    // and F9 play.
    SpokenText = [this] {
        return ReadAloud::page({Label1->caption(), Label2->caption(), Label3->caption()});
    };
}

DictationPage::~DictationPage() = default;

void DictationPage::passBegins()
{
    unplayed = 0;
    program.session.beginPass(Stage::Dictation);
    showScore();
    showSentence(0);
}

void DictationPage::restart()
{
    showScore();
}

void DictationPage::showSentence(int index)
{
    current = index;
    started = 0;
    played = 0;
    failedToPlay = false;
    checked = false;
    const int count = int(content.sentences.size());
    Label2->setCaption(u"Satz %1 von %2"_s.arg(index + 1).arg(count));
    Edit1->setText(QString());
    Edit1->setReadOnly(false);
    for (TLabel* mark : marks)
        mark->setVisible(false);
    Label4->setCaption(u" "_s);
    Label5->setVisible(false);
    Button4->setEnabled(true);
    Button1->setEnabled(false);
    program.desk.FocusField(*Edit1);
    play(false);
}

void DictationPage::Button2Click()
{
    play(false);
}

void DictationPage::Button3Click()
{
    play(true);
}

// Within the set's number of plays; once they are used up, both buttons
// are disabled and the note beside them says so.
void DictationPage::play(bool slowly)
{
    if (checked || (content.plays > 0 && started >= content.plays))
        return;
    ++started;
    showPlaysLeft();
    const DictationSentence& sentence = content.sentences[std::size_t(current)];
    const int index = current;
    QPointer<DictationPage> page(this);
    // Comes from the event loop, a handler of its own.
    const auto done = [page, index](const Speech::Ending& ending) {
        if (page)
            page->desk.dispatch([&] { page->playEnded(index, ending.played, ending.failure); });
    };
    // The teacher's recording is the sentence at the pace of a dictation:
    // both buttons play it.
    if (!sentence.recordingPath.isEmpty())
        speech.play(sentence.recordingPath, done);
    else
        speech.say(sentence.text, slowly ? Speech::Pace::Slow : Speech::Pace::Normal, done);
}

void DictationPage::playEnded(int index, bool ok, const QString& failure)
{
    if (index != current)
        return;
    if (ok) {
        ++played;
        return;
    }
    if (played > 0 || failedToPlay)
        return;
    // Told once per sentence; the pupil goes on with "weiter".
    failedToPlay = true;
    Button1->setEnabled(true);
    program.desk.ShowMessage(u"Dieser Satz kann nicht vorgelesen werden. %1\n\nMit „weiter“ geht es zum "
                             u"nächsten Satz; er zählt nicht als falsch."_s.arg(failure));
    // The box had the focus; the page's comes back to the field, where
    // the sentence may still be written.
    if (!checked && index == current)
        program.desk.FocusField(*Edit1);
}

void DictationPage::showPlaysLeft()
{
    if (content.plays <= 0)
        return;
    const int left = content.plays - started;
    if (left > 0) {
        Label3->setCaption(
            left == 1 ? u"Noch einmal vorlesen geht."_s : u"Noch %1-mal vorlesen geht."_s.arg(left));
        return;
    }
    Label3->setCaption(u"Du hast den Satz so oft gehört, wie es geht."_s);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    program.desk.FocusField(*Edit1);
}

void DictationPage::Button4Click()
{
    if (checked)
        return;
    checked = true;
    speech.stop();
    const DictationSentence& sentence = content.sentences[std::size_t(current)];
    const Dictation::Judged judged = Dictation::judge(Edit1->text(), sentence.text);
    Edit1->setReadOnly(true);
    program.session.Score += judged.points();
    program.session.recordDictated(current + 1, Edit1->text(), judged.words, played);
    showScore();
    const int mistakes = judged.mistakes();
    Label4->setCaption(mistakes == 0 ? u"Ohne Fehler: ein Punkt!"_s
            : mistakes == 1          ? u"Ein Fehler."_s
                                     : u"%1 Fehler."_s.arg(mistakes));
    showCorrection(judged.words);
    Button4->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Button1->setEnabled(true);
    program.desk.FocusButton(*Button1);
}

// The words flow in rows across the page, each piece measured in its own
// font.
void DictationPage::showCorrection(const std::vector<JudgedWord>& words)
{
    std::size_t used = 0;
    int left = Page::DictationFieldLeft;
    int row = 0;
    const int right = Page::DictationFieldLeft + Page::DictationFieldWidth;
    const auto place = [&](const MarkStyle& style, const QString& word, const QString& description, int gap) {
        if (used >= marks.size() || row >= MarksRows)
            return;
        const QString text = style.before + word + style.after;
        const int width = QFontMetrics(Fonts::resolve(style.font)).horizontalAdvance(text);
        if (left > Page::DictationFieldLeft && left + width > right) {
            left = Page::DictationFieldLeft;
            if (++row >= MarksRows)
                return;
        }
        TLabel* mark = marks[used++];
        mark->setFontSpec(style.font);
        mark->setDesignGeometry({left, MarksTop + row * MarksPitch, width, mark->designGeometry().height()});
        mark->setCaption(text);
        describeLabel(*mark, description);
        mark->setVisible(true);
        left += width + gap;
    };
    for (const JudgedWord& word : words) {
        switch (word.verdict) {
        case WordVerdict::Right:
            place(RightWord, word.typed, u"richtig"_s, WordGap);
            break;
        case WordVerdict::Wrong:
            place(StruckWord, word.typed, u"falsch, richtig ist: %1"_s.arg(word.right), FormGap);
            place(RightForm, word.right, u"so wird es geschrieben"_s, WordGap);
            break;
        case WordVerdict::Missing:
            place(MissingWord, word.right, u"fehlt"_s, WordGap);
            break;
        case WordVerdict::Extra:
            place(StruckWord, word.typed, u"zu viel"_s, WordGap);
            break;
        }
    }
    Label5->setVisible(true);
}

void DictationPage::showScore()
{
    Edit15->setText(IntToStr(program.session.Score));
}

// After "prüfen", or after a sentence no voice could play: that one is
// recorded as typed (if at all) and not played, and lowers the pass mark.
void DictationPage::Button1Click()
{
    if (!checked) {
        if (!failedToPlay)
            return;
        speech.stop();
        program.session.recordDictated(current + 1, Edit1->text(), {}, 0);
        ++unplayed;
    }
    if (current + 1 < int(content.sentences.size())) {
        showSentence(current + 1);
        return;
    }
    speech.stop();
    program.desk.ShowScreen(program.checkpoint(Stage::Dictation));
    program.desk.CloseScreen(*this);
}
