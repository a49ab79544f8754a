// SPDX-License-Identifier: GPL-3.0-or-later
// Every label whose design gives its width, as the program draws it: the
// substitute faces must keep the texts as wide as the layouts were drawn,
// or texts run into each other and into the gaps and fields beside them.
#include "Helpers.h"
#include "Pupil.h"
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

using namespace Qt::Literals::StringLiterals;

namespace {

struct DesignWidth {
    int form;
    const char16_t* caption;
    int width;
    // Tahoma's capitals are narrower than those of the bitmap face's bold
    // strike; such texts may fall short by this many per cent, never exceed.
    int narrowerBy = 0;
};

// Widths from the layouts; those the layouts leave to the text ("auto") are
// the bitmap face's glyph widths summed.
constexpr DesignWidth DesignWidths[] = {
    {2, u"Bei Auswahlantworten ist immer nur eine Lösung richtig", 590},
    {2, u"Bei einigen Aufgaben musst du anklicken", 439},
    {2, u"An der angezeigten Punktzahl erkennst du, ob die Antwort richtig ist oder falsch", 839},
    {3, u"Zuerst eine Testfrage:", 258},
    {3, u"Welche Schreibweise ist richtig?", 247},
    {3, u"b )Interese", 89},
    {3, u"c) Interreße", 96},
    {3, u"e) Innteresse", 108},
    {3, u"d) Intteresse", 104},
    {4, u"bisher erreichte Punktzahl:", 125},
    {5, u"Nun mal sehen, ob du gut getanzt hast .....", 403},
    {5, u".. oder den Durchgang nochmals machen musst ....", 481},
    {6, u"Ziehe die richtigen Wörter in die Lücken!", 473},
    {6, u"Punkte", 34},
    {6, u"Ich kann ", 84},
    {6, u"gut Englisch.", 118},
    {6, u"Sie ", 37},
    {6, u"ihn bereits kurz vor Weihnachten.", 311},
    {6, u"Hat sie schon wieder ihren", 248},
    {6, u"vergessen?", 110},
    {6, u"Das ist", 66},
    {6, u"schon das vierte Mal.", 200},
    {6, u"Sie hat wieder mal ein", 206},
    {6, u"Kleid an.", 81},
    {6, u"Rein ", 49},
    {6, u"gesehen, geht es ihr wieder gut.", 298},
    {6, u"Du Frohnatur mit deinem", 228},
    {6, u"!", 6},
    {6, u"Im", 22},
    {6, u"liegt das Heil!", 125},
    {6, u"Das kommt noch dazu, ich kann ihn ", 332},
    {6, u"nicht leiden.", 111},
    {6, u"Wir haben", 96},
    {6, u"ihn aus der Gruppe auszuschließen.", 333},
    {6, u"Wir finden das gar nicht", 221},
    {6, u"Zudem haben wir", 159},
    {6, u", dass es anders nicht geht.", 258},
    {6, u"Wir haben uns Zeit gelassen, das war gar nicht ", 445},
    {6, u"Wir treffen uns nicht privat, das ist rein", 361},
    {7, u"Die zweite Stufe ist geschafft", 245},
    {7, u"Jetzt aber schnell weiter, bevor er zuschlägt .....", 396},
    {7, u"Nochmals oder geht es weiter?", 218},
    {9, u"Schreibe in die Lücken die auf dieser Seite erscheinenden Wörter --- aber richtig !!!", 576},
    {9, u"Hier sind sie falsch geschrieben!", 226},
    {9, u"Punkte:", 37},
    {9, u"Zum nächsten Satz mit der TAB Taste!", 352},
    {9, u"wenn du fertig bist, musst du nochmals die TAB Taste drücken!", 585},
    {9, u"RELADIVIDÄD", 123, 15},
    {9, u"REFFOLLUTION", 135, 15},
    {9, u"INFESTZION", 106, 15},
    {9, u"ÖCKONOMI", 95, 15},
    {9, u"FANDASI", 79, 15},
    {9, u"KONTZÄNTRAZION", 159, 15},
    {9, u"ÄHRA", 51, 15},
    {9, u"RECKION", 80, 15},
    {9, u"RENDABILLIDÄD", 145, 15},
    {9, u"ÖGOLOGI", 84, 15},
    {9, u"TEORI", 55, 15},
    {9, u"INIZIATIVEN", 106, 15},
    {9, u"KONFLICKTE", 109, 15},
    {9, u"EROTION", 80, 15},
    {9, u"REALIDÄD", 92, 15},
    {9, u"Eine neue ", 80},
    {9, u"der Zusammenarbeit.", 160},
    {9, u"Internationale Spannungen und ", 245},
    {9, u"Bezogenheit, Bedingtheit:", 199},
    {9, u"Vorstellung, Traumgebilde:", 207},
    {9, u"gewaltsamer Umsturz", 166},
    {9, u"Zerstörung durch Wasser, Eis, Wind:", 279},
    {9, u"Wirklichkeit, Gegebenheit:", 199},
    {9, u"Verhältnis Gewinn/eingesetztes Kapital:", 303},
    {9, u"die .....von Kohlendioxid in der Atmosphäre", 326},
    {9, u"Gegend, Bereich", 127},
    {9, u"Geldanlage", 86},
    {9, u"Wirtschaftswissenschaft, sparsames Umgehen", 357},
    {9, u"Beziehung der Lebewesen zu ihrer Umwelt", 327},
    {9, u"Überlegung, Lehrmeinung:", 206},
    {11, u"Nun mal sehen, ob wir fertig sind oder die letzte Aufgabe nochmals machen müssen....", 691},
    {12, u"So lange hast du gebraucht: ", 137},
    {12, u" ", 3},
    {12, u"Willst du einen Ausdruck?", 123},
    {12, u"Sekunden pro Frage:", 100},
    {12, u"Sekunden", 49},
    {13, u"Dein Name bitte!", 79},
};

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
        for (const DesignWidth& row : DesignWidths) {
            Screen& screen = *screenNumber(program, row.form);
            program.desk.ShowScreen(screen); // labels are measured when their screen comes to the top
            const QString caption = QString::fromUtf16(row.caption);
            int found = 0;
            for (const TLabel* label : screen.findChildren<TLabel*>()) {
                if (label->caption() != caption)
                    continue;
                ++found;
                const int drawn = QFontMetrics(label->font()).horizontalAdvance(caption);
                const int allowed = std::max(1, (row.width * 3 + 50) / 100); // 3 %, in whole pixels
                const bool fits = drawn <= row.width + allowed
                    && drawn >= row.width - allowed - row.width * row.narrowerBy / 100;
                if (!fits)
                    faults
                        << u"Form%1 \"%2\": %3 px, designed %4"_s.arg(row.form).arg(caption).arg(drawn).arg(
                               row.width);
            }
            if (found == 0)
                faults << u"Form%1 has no label \"%2\""_s.arg(row.form).arg(caption);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(WidthsTest)
#include "tst_widths.moc"
