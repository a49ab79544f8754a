// SPDX-License-Identifier: GPL-3.0-or-later
// Every label whose design gives its width, as the program draws it: the
// substitute faces must keep the texts as wide as the layouts were drawn,
// or texts run into each other and into the gaps and fields beside them.
#include "Helpers.h"
#include "Pupil.h"
#include "Reference.h"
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
};

MELVARO_TEST_MAIN(WidthsTest)
#include "tst_widths.moc"
