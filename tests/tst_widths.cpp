// SPDX-License-Identifier: GPL-3.0-or-later
// Every label whose design gives its width, as the program draws it: the
// substitute faces must keep the texts as wide as the layouts were drawn,
// or texts run into each other and into the gaps and fields beside them.
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
#include "exercises/PageGeometry.h"
#include "exercises/SetFormat.h"
#include "exercises/SetLayout.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include "platform/Fonts.h"

#include <QTest>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stage B's sentence texts with the rest of the table.
std::vector<reference::DesignWidth> designWidths()
{
    std::vector<reference::DesignWidth> rows(
        std::begin(reference::DesignWidths), std::end(reference::DesignWidths));
    for (const reference::StageBLine& line : reference::StageBLines) {
        for (const reference::StageBText& text : {line.before, line.after})
            rows.push_back({6, text.caption, text.width});
    }
    return rows;
}

}

class WidthsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void labelsKeepTheirDesignWidths()
    {
        Program program;
        Pupil pupil(program);
        pupil.start();
        QStringList faults;
        for (const reference::DesignWidth& row : designWidths()) {
            Screen& screen = *screenNumber(program, row.screen);
            program.desk.ShowScreen(screen); // labels are measured when their screen comes to the top
            const QString caption = QString::fromUtf16(row.caption);
            int found = 0;
            for (const TLabel* label : screen.findChildren<TLabel*>()) {
                if (label->caption() != caption)
                    continue;
                ++found;
                const int drawn = QFontMetrics(label->font()).horizontalAdvance(caption);
                const bool fits = reference::fitsDesignWidth(drawn, row.width, row.narrowerBy);
                if (!fits)
                    faults << u"Form%1 \"%2\": %3 px, designed %4"_s.arg(row.screen)
                                  .arg(caption)
                                  .arg(drawn)
                                  .arg(row.width);
            }
            if (found == 0)
                faults << u"Form%1 has no label \"%2\""_s.arg(row.screen).arg(caption);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A set's Stage B gap is a blank of whole spaces as wide as the wider
    // of its tiles and the gap's frame, never narrower: the word dropped
    // there must not run into the text after it.
    void setGapsHoldTheirWiderTile()
    {
        const QStringList words {u"i"_s, u"ab"_s, u"Tal"_s, u"Maß"_s, u"Boot"_s, u"Quirl"_s, u"Wände"_s,
            u"Rhythmus"_s, u"Fahrrad"_s, u"Mittwoch"_s, u"wahrscheinlich"_s, u"Ärger"_s, u"Lid"_s, u"M"_s};
        QByteArray text = "Titel: B\nTeil B:\n";
        for (const QString& word : words)
            text += u"Wir *%1/%1x* gehen.\n"_s.arg(word).toUtf8();
        const SetFormat::Read read = SetFormat::parse(text);
        QVERIFY(read.errors.empty());
        Program program(Services::system(), Building::allFirst, {.set = read.set});
        Pupil pupil(program);
        pupil.start();
        StageB& page = *findScreen<StageB>(program);
        program.desk.ShowScreen(page);
        for (std::size_t i = 0; i < std::size_t(words.size()); ++i) {
            const TLabel* gap = page.dropTargets()[i];
            const QFontMetrics metrics(gap->font());
            const int widest = std::max(metrics.horizontalAdvance(words[qsizetype(i)]),
                metrics.horizontalAdvance(words[qsizetype(i)] + u'x'));
            QVERIFY2(gap->width() >= widest + SetLayout::StageBGapRoom,
                qPrintable(u"%1: gap %2, tile %3"_s.arg(words[qsizetype(i)]).arg(gap->width()).arg(widest)));
        }
    }

    // Stage D's list of a set wraps at its margin, as far from the right
    // edge as the list starts from the left, never at the page's edge.
    void setListWrapsAtItsMargin()
    {
        const QFontMetrics metrics(Fonts::resolve({.height = -16, .bold = true}));
        const int margin = Page::Width - Page::StageDListLeft;
        // A row of words, then one that would end between the margin and the
        // page's edge.
        QStringList words;
        int left = Page::StageDListLeft;
        const QString filler = u"KONZERT"_s;
        while (left + metrics.horizontalAdvance(filler) <= margin) {
            words << filler;
            left += metrics.horizontalAdvance(filler) + SetLayout::ListWordGap;
        }
        QString last;
        for (int letters = 1; letters < 40 && last.isEmpty(); ++letters) {
            const QString word(letters, u'M');
            const int right = left + metrics.horizontalAdvance(word);
            if (right > margin && right <= Page::Width)
                last = word;
        }
        QVERIFY(!last.isEmpty());
        words << last;
        const std::vector<QPoint> places = SetLayout::stageDList(words);
        QCOMPARE(places.size(), std::size_t(words.size()));
        for (std::size_t i = 0; i < places.size(); ++i)
            QVERIFY2(places[i].x() + metrics.horizontalAdvance(words[qsizetype(i)]) <= margin,
                qPrintable(words[qsizetype(i)]));
        QCOMPARE(places.back(), QPoint(Page::StageDListLeft, places.front().y() + SetLayout::ListRowPitch));
    }
};

MELVARO_TEST_MAIN(WidthsTest)
#include "tst_widths.moc"
