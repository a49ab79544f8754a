// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetWidths.h"

#include "PageFonts.h"
#include "PageGeometry.h"
#include "SetLayout.h"

#include <QGuiApplication>
#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;
using PageFonts::widthOf;

namespace {

// A kind of text: the font its screen sets it in and the design pixels it
// may take, from where the built-in page starts it to the margin.
struct Place {
    FontSpec font;
    int width;
};

const Place PracticeQuestion {PageFonts::PracticeQuestion, Page::roomFrom(Page::PracticeQuestionLeft)};
const Place PracticeOption {PageFonts::PracticeOption, Page::roomFrom(Page::PracticeOptionLeft)};
const Place StageASentence {PageFonts::StageASentence, Page::roomFrom(Page::StageASentenceLeft)};
// The options share the sentence's font but start at another left edge, so they have a room of
// their own.
const Place StageAOption {PageFonts::StageASentence, Page::roomFrom(Page::StageAOptionLeft)};
const Place StageBSentence {PageFonts::StageBSentence, Page::roomFrom(Page::StageBSentenceLeft)};
// A tile's frame and margins take 4 on each side.
const Place StageBTile {PageFonts::StageBTile, Page::StageBTileWidth - 8};
const Place StageCTile {PageFonts::StageCTile, Page::StageCTileWidth - 8};
// Stage D: a row is the prompt, the field, the text after it.
const Place StageDRow {PageFonts::StageDPrompt, Page::roomFrom(Page::StageDPromptLeft)};
// The same limit at which stageDList() starts a new row: a word that passes here fits a row of its
// own between both margins.
const Place StageDListWord {PageFonts::StageDListWord, Page::Width - 2 * Page::StageDListLeft};
// The dictation's one field holds the whole sentence; its frame and
// margins take 4 on each side.
const Place DictationField {PageFonts::DictationField, Page::DictationFieldWidth - 8};

// Gathers the faults of one check. The three helpers build on each other: formsFit() goes through
// an item's forms, the second fits() measures a text in its place's font, and the first compares
// the pixels and writes the message. None of them stops the check, so one run finds every text
// that is too wide.
class Measure {
public:
    std::vector<SetError> faults;

    // "zu breit um 12 %": by how much the text overshoots, rounded up.
    void fits(int line, int width, int available, const QString& what, const QString& where)
    {
        // A text that fills its room exactly still fits.
        if (width <= available)
            return;
        // 410 pixels in a room of 400 are 2.5 % too wide and are reported as 3 %. Rounding up
        // keeps an overshoot of a single pixel from reading as 0 %.
        const int percent = std::max(1, int(std::ceil(100.0 * (width - available) / available)));
        faults.push_back({line, u"%1 passt nicht %2 (zu breit um %3 %)"_s.arg(what, where).arg(percent), {}});
    }
    void fits(int line, const Place& place, const QString& text, const QString& what, const QString& where)
    {
        fits(line, widthOf(place.font, text), place.width, what, where);
    }
    void formsFit(const SetItem& item, const Place& place, const QString& where)
    {
        // Right and wrong forms are held to the same room, and each is a fault of its own on the
        // item's line.
        for (const QString& form : item.forms)
            fits(item.line, place, form, u"die Form »%1«"_s.arg(form), where);
    }
};

const QString OnThePage = u"auf die Seite"_s;
const QString OnItsTile = u"auf ihr Kärtchen"_s;

}

// Goes through the stages in the order of the exercise and leaves out those the set does not have.
// The faults come in that order, not sorted by line. Without a QGuiApplication the result is empty
// as well, which then says nothing about the texts.
std::vector<SetError> SetWidths::check(const ExerciseSet& set)
{
    // The cast asks for the kind of application, not just for one: a plain QCoreApplication exists
    // too but cannot measure fonts.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        qWarning("SetWidths::check needs a QGuiApplication");
        return {};
    }
    // Must come before the first text is measured, so that all widths are taken with the same
    // fonts.
    Fonts::registerSubstitutes();
    Measure measure;
    if (set.practice) {
        measure.fits(set.practice->line, PracticeQuestion, set.practice->before, u"die Frage"_s, OnThePage);
        measure.formsFit(*set.practice, PracticeOption, OnThePage);
    }
    if (const auto& a = set.stage(Stage::A)) {
        for (const SetItem& item : a->items) {
            measure.fits(item.line, StageASentence, item.withDots(), u"der Satz"_s, OnThePage);
            measure.formsFit(item, StageAOption, OnThePage);
        }
    }
    if (const auto& b = set.stage(Stage::B)) {
        for (std::size_t i = 0; i < b->items.size(); ++i) {
            const SetItem& item = b->items[i];
            // Takes the line from the layout itself, so the gap counts with its rounded width.
            // Adding the text after it gives the whole sentence from its left edge.
            const StageBLayout::Line line = SetLayout::stageBLine(item, int(i));
            const int width = line.afterLeft - line.beforeLeft + widthOf(StageBSentence.font, item.after);
            // The lines beside "weiter" end before it.
            const QRect weiter = Page::StageBWeiter;
            const bool besideWeiter
                = line.top < weiter.bottom() && line.top + Page::StageBLineHeight > weiter.top();
            if (besideWeiter)
                measure.fits(item.line, width, weiter.left() - SetLayout::StageBGapRoom - line.beforeLeft,
                    u"der Satz"_s, u"neben »weiter«"_s);
            else
                measure.fits(item.line, width, StageBSentence.width, u"der Satz"_s, OnThePage);
            measure.formsFit(item, StageBTile, OnItsTile);
        }
    }
    if (const auto& c = set.stage(Stage::C)) {
        for (const SetItem& item : c->items)
            measure.formsFit(item, StageCTile, OnItsTile);
    }
    if (const auto& d = set.stage(Stage::D)) {
        for (const SetItem& item : d->items) {
            // Only the widths matter here, so any index and number of rows would do. stageDRow()
            // always sets `after`, which makes the access below valid.
            const StageDLayout::Row row = SetLayout::stageDRow(item, 0, 1);
            // The place of the text after the field already contains the prompt, the field and the
            // gaps, so only that text's own width is added.
            const int width = row.after->x() - Page::StageDPromptLeft + widthOf(StageDRow.font, item.after);
            measure.fits(item.line, width, StageDRow.width, u"die Zeile"_s, OnThePage);
            measure.fits(item.line, StageDListWord, item.forms[1], u"das Wort »%1«"_s.arg(item.forms[1]),
                u"in die Liste"_s);
        }
        for (const ExtraWord& extra : d->extraWords)
            measure.fits(extra.line, StageDListWord, extra.word, u"das Wort »%1«"_s.arg(extra.word),
                u"in die Liste"_s);
        const QStringList words = SetLayout::stageDListWords(*d);
        // An empty result means too many rows only if there were words to place. The fault names
        // the stage's line, since no single word causes it.
        if (SetLayout::stageDList(words).empty() && !words.empty())
            measure.faults.push_back({d->line,
                u"die falsch geschriebenen Wörter passen nicht in %1 Zeilen über die Felder"_s.arg(
                    SetLayout::ListRows),
                {}});
    }
    if (set.dictation) {
        for (const DictationSentence& sentence : set.dictation->sentences)
            measure.fits(sentence.line, DictationField, sentence.text, u"der Satz"_s, u"in das Feld"_s);
    }
    return measure.faults;
}
