// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's set played by a pupil: the built-in exercise written as a set
// gives the built-in road; a small set of every section plays through with
// its own pass marks, grade divisor and layout; a set that leaves stages
// out goes from each checkpoint to the next stage it has; the choice among
// sets works by mouse and keyboard.
#include "Helpers.h"
#include "Invariants.h"
#include "PrintRecorder.h"
#include "Pupil.h"
#include "Road.h"
#include "exercises/BuiltIn.h"
#include "exercises/SetFormat.h"
#include "exercises/SetWidths.h"
#include "platform/Colour.h"
#include "screens/Certificate.h"
#include "screens/CheckpointA.h"
#include "screens/CheckpointB.h"
#include "screens/CheckpointC.h"
#include "screens/CheckpointD.h"
#include "screens/DictationCheckpoint.h"
#include "screens/DictationPage.h"
#include "screens/Instructions.h"
#include "screens/NameEntry.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/SetChooser.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"
#include "teacher/Convert.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QSet>
#include <QTest>
#include <map>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

ExerciseSet setFrom(const QByteArray& text)
{
    const SetFormat::Read read = SetFormat::parse(text);
    if (!read.errors.empty())
        qWarning("the test's set has faults: %s", qPrintable(read.errors.front().text()));
    return read.set;
}

ExerciseSet exampleSet(const QString& name)
{
    QFile file(u":/uebungen/"_s + name);
    return setFrom(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// Every section, each small: three forms in the practice question, two to
// four options in Stage A, three gaps in B, two forms in C, two rows and an
// extra word in D.
const QByteArray SmallSet = "Titel: Klein, aber vollständig\n"
                            "Notenteiler: 3\n"
                            "Probe:\n"
                            "Welche Schreibweise ist richtig? *Rhythmus/Rytmus/Rhytmus*\n"
                            "Teil A:\n"
                            "Er glaubt *, dass/, das/dass* es regnet.\n"
                            "*Das/Dass* Haus ist alt.\n"
                            "Ich weiß *, dass/, das/dass/das* du kommst.\n"
                            "Punkte zum Weiterkommen: 3\n"
                            "Teil B:\n"
                            "Ich kann *einigermaßen/einigermassen* gut Englisch.\n"
                            "Sie *verließ/verlies* ihn.\n"
                            "Wir haben *beschlossen/beschloßen* zu gehen.\n"
                            "Teil C:\n"
                            "*Rhythmus/Rytmus*\n"
                            "*Ökologie/Öckologie*\n"
                            "Teil D:\n"
                            "Lehre vom Haushalt der Natur: *Ökologie/ÖKOLLOGIE* (Fach)\n"
                            "Ein Musikstück: *Konzert/KONZERD*\n"
                            "Zusatzwort: KONZERTT\n";

// A pupil's road through whatever the program plays, answering from the
// set's own content: the right form, or a wrong one for the first `wrong`
// questions of a stage.
struct SetRoad : Road {
    const ExerciseSet set;

    // The seed is the clock reading the session's generator starts from
    // when the set is played.
    explicit SetRoad(ExerciseSet played, std::optional<std::uint32_t> seed = {})
        : Road({}, Building::allFirst, {.set = played})
        , set(std::move(played))
    {
        if (seed) {
            program.session.random.clock = [seed] { return *seed; };
            program.session.random.Randomize();
        }
    }

    // "beginnen" and the instructions' "weiter".
    void begin()
    {
        pupil.click(findScreen<Title>(program)->Button1);
        pupil.click(findScreen<Instructions>(program)->Button1);
    }

    std::int32_t questions(Stage stage) const { return program.session.rules().of(stage).questions; }

    bool stage(Stage which, int wrong)
    {
        switch (which) {
        case Stage::A:
            for (int i = 1; i <= questions(which); ++i) {
                pupil.click(
                    i <= wrong ? findScreen<StageA>(program)->Label4 : findScreen<StageA>(program)->Label3);
                clock.tick(secondsPerAnswer);
            }
            return checkpoint(findScreen<CheckpointA>(program), findScreen<CheckpointA>(program)->Button1);
        case Stage::B: {
            const auto& items = set.stage(Stage::B)->items;
            const std::vector<TLabel*>& gaps = findScreen<StageB>(program)->dropTargets();
            for (std::size_t i = 0; i < items.size(); ++i) {
                TEdit* tile = tileShowing(items[i].forms[int(i) < wrong ? 1 : 0]);
                if (!tile)
                    return failStep(u"no tile shows %1"_s.arg(items[i].forms[int(i) < wrong ? 1 : 0]));
                pupil.drag(tile, gaps[i]);
                clock.tick(secondsPerAnswer);
            }
            pupil.click(findScreen<StageB>(program)->Button1);
            return checkpoint(findScreen<CheckpointB>(program), findScreen<CheckpointB>(program)->Button1);
        }
        case Stage::C:
            for (int i = 1; i <= questions(which); ++i) {
                pupil.click(
                    i <= wrong ? findScreen<StageC>(program)->Label3 : findScreen<StageC>(program)->Label2);
                clock.tick(secondsPerAnswer);
            }
            return checkpoint(findScreen<CheckpointC>(program), findScreen<CheckpointC>(program)->Button1);
        case Stage::D: {
            if (QApplication::focusWidget() != findScreen<StageD>(program)->Edit1)
                return failStep(u"Stage D does not start with the focus in field 1"_s);
            const auto& items = set.stage(Stage::D)->items;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (!pupil.type(int(i) < wrong ? u"falsch"_s : items[i].right()))
                    return false;
                pupil.tab();
                clock.tick(secondsPerAnswer);
            }
            pupil.click(findScreen<StageD>(program)->Button1);
            return checkpoint(findScreen<CheckpointD>(program), findScreen<CheckpointD>(program)->Button1);
        }
        case Stage::Dictation: {
            auto* page = findScreen<DictationPage>(program);
            for (std::size_t i = 0; i < set.dictation->sentences.size(); ++i) {
                if (QApplication::focusWidget() != page->Edit1)
                    return failStep(u"sentence %1 does not come up with the focus in the field"_s.arg(i + 1));
                const QString& sentence = set.dictation->sentences[i].text;
                if (!pupil.type(int(i) < wrong ? sentence.toLower() : sentence))
                    return false;
                pupil.key(Qt::Key_Return);
                clock.tick(secondsPerAnswer);
                pupil.click(page->Button1);
            }
            return checkpoint(
                findScreen<DictationCheckpoint>(program), findScreen<DictationCheckpoint>(program)->Button1);
        }
        }
        return false;
    }

    TEdit* tileShowing(const QString& text) const
    {
        for (TEdit* tile : findScreen<StageB>(program)->findChildren<TEdit*>()) {
            if (tile != findScreen<StageB>(program)->edit7 && tile->isVisible() && tile->text() == text)
                return tile;
        }
        return nullptr;
    }

    bool checkpoint(Screen* screen, TButton* weiter)
    {
        if (!expectOnTop(screen))
            return false;
        pupil.click(weiter);
        return true;
    }
};

// The answers of a run as the teacher's table compares them: where, what
// and whether right, with the forms' outer blanks dropped (the built-in
// page shows one form with a leading blank that a set cannot have).
QStringList answerLines(const Session& session)
{
    QStringList lines;
    for (const GivenAnswer& answer : session.record().answers)
        lines << u"%1 %2/%3 %4 %5"_s.arg(stageLetter(answer.stage))
                     .arg(answer.pass)
                     .arg(answer.question)
                     .arg(answer.response.trimmed())
                     .arg(answer.right);
    return lines;
}

QStringList verdictLines(const Session& session)
{
    QStringList lines;
    for (const PassVerdict& verdict : session.record().verdicts)
        lines << u"%1 %2: %3 %4"_s.arg(stageLetter(verdict.stage))
                     .arg(verdict.pass)
                     .arg(verdict.points)
                     .arg(verdict.passed);
    return lines;
}

// The shown label with the caption, among the screen's.
TLabel* labelShowing(const Screen& screen, const QString& caption)
{
    for (TLabel* label : screen.findChildren<TLabel*>()) {
        if (label->isVisible() && label->caption() == caption)
            return label;
    }
    return nullptr;
}

// The tops of the shown labels, from the top.
QList<int> shownTops(const std::vector<TLabel*>& labels)
{
    QList<int> tops;
    for (const TLabel* label : labels) {
        if (label->isVisible())
            tops << label->y();
    }
    std::ranges::sort(tops);
    return tops;
}

constexpr std::array<std::uint32_t, 12> Seeds {1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233};

QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

}

class SetPlayTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { expectNothingLeftBehind(); }

    // The same pupil on the built-in exercise and on its export: the same
    // questions, answers, verdicts, seconds and grade.
    void builtInSetGivesTheBuiltInRoad()
    {
        struct Played {
            QStringList answers;
            QStringList verdicts;
            QString seconds;
            QString grade;
        };
        const auto walk = [](Road& road, const std::function<bool(Stage, int)>& stage) {
            Played played;
            if (!road.throughIntroduction())
                return played;
            // Stage B failed once, then every stage passed.
            const std::array<std::pair<Stage, int>, 5> passes {
                {{Stage::A, 0}, {Stage::B, 3}, {Stage::B, 0}, {Stage::C, 1}, {Stage::D, 1}}};
            for (const auto& [which, wrong] : passes) {
                if (!stage(which, wrong))
                    return played;
            }
            if (!road.expectOnTop(findScreen<Result>(road.program)))
                return played;
            road.pupil.click(findScreen<Result>(road.program)->Button1);
            played = {answerLines(road.program.session), verdictLines(road.program.session),
                findScreen<Result>(road.program)->Label7->caption(),
                findScreen<Result>(road.program)->Label5->caption()};
            return played;
        };

        Road builtIn;
        QVERIFY(!findScreen<Title>(builtIn.program)->Label3);
        const Played expected = walk(builtIn, [&](Stage which, int wrong) {
            switch (which) {
            case Stage::A:
                return builtIn.stageA(wrong);
            case Stage::B:
                return builtIn.stageB(wrong);
            case Stage::C:
                return builtIn.stageC(wrong);
            case Stage::D:
                return builtIn.stageD(wrong);
            case Stage::Dictation:
                break;
            }
            return false;
        });
        QVERIFY(!expected.answers.isEmpty());

        SetRoad fromFile(exampleSet(u"standard.txt"_s));
        const Played played
            = walk(fromFile, [&](Stage which, int wrong) { return fromFile.stage(which, wrong); });
        QCOMPARE(played.answers, expected.answers);
        QCOMPARE(played.verdicts, expected.verdicts);
        QCOMPARE(played.seconds, expected.seconds);
        QCOMPARE(played.grade, expected.grade);

        // The questions as the teacher's overview names them.
        const PlayedExercise& exercise = fromFile.program.session.exercise();
        for (Stage stage : AllStages) {
            for (int question = 1; question <= ruleOf(stage).questions; ++question)
                QCOMPARE(withoutBlanks(exercise.questions[std::size_t(stage)].value(question - 1)),
                    withoutBlanks(BuiltIn::questionText(stage, question)));
        }
    }

    void smallSetPlaysThroughWithItsOwnRules()
    {
        SetRoad road(setFrom(SmallSet));
        Program& program = road.program;
        QCOMPARE(program.session.exercise().title, u"Klein, aber vollständig"_s);

        // The title screen names the set under its two lines, in their look.
        const Title& title = *findScreen<Title>(program);
        QVERIFY(title.Label3 && title.Label3->isVisible());
        QCOMPARE(title.Label3->caption(), u"Klein, aber vollständig"_s);
        QCOMPARE(title.Label3->font(), title.Label2->font());
        QCOMPARE(title.Label3->x(), title.Label2->x());
        QVERIFY(title.Label3->geometry().top() > title.Label2->geometry().bottom());
        QVERIFY(title.Label3->geometry().bottom() < title.Button1->geometry().top());

        road.begin();
        QVERIFY(road.expectOnTop(findScreen<Practice>(program)));
        QCOMPARE(findScreen<Practice>(program)->Label2->caption(), u"Welche Schreibweise ist richtig?"_s);
        QVERIFY(findScreen<Practice>(program)->Label6->isVisible());
        QVERIFY(findScreen<Practice>(program)->Label3->isHidden());
        QVERIFY(findScreen<Practice>(program)->Label8->isHidden());
        QCOMPARE(road.pupil.answerBox(
                     [&] { road.pupil.click(labelShowing(*findScreen<Practice>(program), u"Rhythmus"_s)); }),
            u"sehr gut"_s);
        QCOMPARE(road.pupil.answerBox(
                     [&] { road.pupil.click(labelShowing(*findScreen<Practice>(program), u"Rytmus"_s)); }),
            u"leider nicht richtig"_s);
        // The offscreen platform leaves the desk inactive once a box has
        // gone; a window manager gives it back.
        program.desk.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(road.pupil.window()));
        road.pupil.click(findScreen<Practice>(program)->Button1);

        // Stage A: the gap as dots, as many options as the line has.
        QVERIFY(road.expectOnTop(findScreen<StageA>(program)));
        QCOMPARE(findScreen<StageA>(program)->Label1->caption(), u"Er glaubt .... es regnet."_s);
        QVERIFY(findScreen<StageA>(program)->Label5->isVisible());
        QVERIFY(findScreen<StageA>(program)->Label6->isHidden());
        road.pupil.click(findScreen<StageA>(program)->Label3);
        QCOMPARE(findScreen<StageA>(program)->Label1->caption(), u"....  Haus ist alt."_s.remove(4, 1));
        QVERIFY(findScreen<StageA>(program)->Label5->isHidden());
        // Two of three right misses the file's pass mark of three.
        road.pupil.click(findScreen<StageA>(program)->Label4);
        road.pupil.click(findScreen<StageA>(program)->Label3);
        QVERIFY(road.expectOnTop(findScreen<CheckpointA>(program)));
        road.pupil.click(findScreen<CheckpointA>(program)->Button1);
        QVERIFY(road.expectOnTop(findScreen<StageA>(program)));
        QVERIFY(road.stage(Stage::A, 0));

        // Stage B: three lines, the rest of the page hidden; each gap right
        // of its text and the text after it right of the gap.
        QVERIFY(road.expectOnTop(findScreen<StageB>(program)));
        const std::vector<TLabel*>& gaps = findScreen<StageB>(program)->dropTargets();
        QCOMPARE(std::ranges::count_if(gaps, [](TLabel* gap) { return gap->isVisible(); }), 3);
        QCOMPARE(
            std::ranges::count_if(findScreen<StageB>(program)->findChildren<TEdit*>(),
                [&](TEdit* tile) { return tile != findScreen<StageB>(program)->edit7 && tile->isVisible(); }),
            6);
        for (std::size_t i = 0; i < 3; ++i) {
            const QRect gap = gaps[i]->geometry();
            const auto beside = [&](int x) {
                for (TLabel* label : findScreen<StageB>(program)->findChildren<TLabel*>()) {
                    if (label->isVisible() && label->geometry().contains(x, gap.center().y()))
                        return label;
                }
                return static_cast<TLabel*>(nullptr);
            };
            QVERIFY(beside(gap.left() - 3) && beside(gap.left() - 3) != gaps[i]);
            QVERIFY(beside(gap.right() + 3) && beside(gap.right() + 3) != gaps[i]);
        }
        // The default pass mark is all but one: two of three lead on.
        QVERIFY(road.stage(Stage::B, 1));
        QVERIFY(road.stage(Stage::C, 0));

        // Stage D: the misspelled words and the extra one at the top, two
        // rows with their texts before and after the field.
        QVERIFY(road.expectOnTop(findScreen<StageD>(program)));
        QStringList shown;
        for (TLabel* label : findScreen<StageD>(program)->findChildren<TLabel*>()) {
            if (label->isVisible() && label->caption() == label->caption().toUpper()
                && label->caption().size() > 3)
                shown << label->caption();
        }
        shown.sort();
        QCOMPARE(shown, (QStringList {u"KONZERD"_s, u"KONZERTT"_s, u"ÖKOLLOGIE"_s}));
        QVERIFY(findScreen<StageD>(program)->Edit2->isVisible());
        QVERIFY(findScreen<StageD>(program)->Edit3->isHidden());
        QVERIFY(road.stage(Stage::D, 0));

        // Passing the last stage leads to the result, divided by the file's
        // divisor.
        QVERIFY(road.expectOnTop(findScreen<Result>(program)));
        road.pupil.click(findScreen<Result>(program)->Button1);
        const int seconds = findScreen<Result>(program)->Label2->caption().toInt();
        QVERIFY(seconds > 0);
        QCOMPARE(findScreen<Result>(program)->Label7->caption(), QString::number(seconds / 3));
        QCOMPARE(verdictLines(program.session),
            (QStringList {u"A 1: 2 0"_s, u"A 2: 3 1"_s, u"B 1: 2 1"_s, u"C 1: 2 1"_s, u"D 1: 2 1"_s}));

        // The certificate names the set where it names the exercise.
        road.pupil.click(findScreen<Result>(program)->Button2);
        QVERIFY(road.expectOnTop(findScreen<Certificate>(program)));
        road.pupil.click(findScreen<Certificate>(program)->Button1);
        const auto drawn = [&](const QString& text) {
            return std::ranges::any_of(road.recorder.calls, [&](const PrintRecorder::Call& call) {
                return call.kind == PrintRecorder::Call::DrawText && call.text == text;
            });
        };
        QVERIFY(drawn(u"Klein, aber vollständig"_s));
        QVERIFY(!drawn(u"Melvaro 2 intensiv"_s));
    }

    // Stage B's sentences beside its "weiter" must end before it; the same
    // sentence fits higher up.
    void stageBLinesEndBeforeWeiter()
    {
        const QByteArray longLine = "Wir haben uns gestern alle zusammen *verabredet/verabreded* und sind "
                                    "dann gemeinsam gegangen.\n";
        const QByteArray shortLine = "Ich *kann/kan* es.\n";
        const auto errors = [](const QByteArray& text) {
            QStringList said;
            for (const SetError& error : SetWidths::check(SetFormat::parse(text).set))
                said << error.text();
            return said;
        };
        QCOMPARE(errors("Titel: T\nTeil B:\n" + longLine + shortLine.repeated(7)), QStringList());
        const QStringList beside = errors("Titel: T\nTeil B:\n" + shortLine.repeated(6) + longLine);
        QCOMPARE(beside.size(), 1);
        QVERIFY2(beside.front().startsWith(u"Zeile 9: der Satz passt nicht neben »weiter«"_s),
            qPrintable(beside.front()));

        // Played, no line runs under the button.
        SetRoad road(setFrom("Titel: T\nTeil B:\n" + longLine + shortLine.repeated(13)));
        road.program.desk.ShowScreen(*findScreen<StageB>(road.program));
        const QRect weiter = findScreen<StageB>(road.program)->Button1->geometry();
        for (TLabel* label : findScreen<StageB>(road.program)->findChildren<TLabel*>()) {
            if (label->isVisible())
                QVERIFY2(!label->geometry().intersects(weiter), qPrintable(label->caption()));
        }
    }

    // The practice question's bands are all as wide as the widest form,
    // and the right form stands in every place over the runs; a second
    // showing of the page draws again.
    void practiceQuestionGivesNothingAway()
    {
        // The right form is the shortest: a band as wide as its own text,
        // or one wider than the rest, would tell it.
        const QStringList forms {u"Tal"_s, u"Taal"_s, u"Thaal"_s, u"Thahl"_s};
        const QByteArray text
            = "Titel: P\nProbe:\nWelche Schreibweise ist richtig? *" + forms.join(u'/').toUtf8() + "*\n";
        QSet<int> rightPlaces;
        bool drawnAgain = false;
        for (std::uint32_t seed : Seeds) {
            SetRoad road(setFrom(text), seed);
            Practice& page = *findScreen<Practice>(road.program);
            const std::array bands {page.Label4, page.Label5, page.Label6, page.Label3};
            road.begin();
            int firstPlace = -1;
            for (int showing = 0; showing < 2; ++showing) {
                QVERIFY(road.expectOnTop(&page));
                QVERIFY(page.Label8->isHidden());
                QStringList shown;
                for (std::size_t i = 0; i < bands.size(); ++i) {
                    QVERIFY(bands[i]->isVisible());
                    QCOMPARE(bands[i]->size(), bands[0]->size());
                    shown << bands[i]->caption();
                    if (bands[i]->caption() == forms[0]) {
                        rightPlaces.insert(int(i));
                        drawnAgain = drawnAgain || (showing == 1 && int(i) != firstPlace);
                        firstPlace = int(i);
                    }
                }
                QCOMPARE(
                    QSet<QString>(shown.begin(), shown.end()), QSet<QString>(forms.begin(), forms.end()));
                // Uncovered by a close request, the title's "beginnen" shows
                // the page again.
                road.pupil.closeRequest();
                QVERIFY(road.expectOnTop(findScreen<Title>(road.program)));
                road.begin();
            }
            // Each band answers for the form it shows.
            QCOMPARE(
                road.pupil.answerBox([&] { road.pupil.click(labelShowing(page, forms[0])); }), u"sehr gut"_s);
            QCOMPARE(road.pupil.answerBox([&] { road.pupil.click(labelShowing(page, forms[3])); }),
                u"leider nicht richtig"_s);
            road.program.desk.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(road.pupil.window()));
        }
        QCOMPARE(rightPlaces.size(), 4);
        QVERIFY(drawnAgain);
    }

    // Stages A and C stand a set's options in the places from the top, as
    // many as the question has, in an order drawn for each question; the
    // right one takes every place. On Stage C the colour goes with the
    // place. A gap's dots keep apart from a full stop.
    void optionsStandInDrawnPlaces()
    {
        const QByteArray text = "Titel: O\n"
                                "Teil A:\n"
                                "*Das/Dass* Haus ist alt.\n"
                                "Er glaubt *, dass/, das/dass* es regnet.\n"
                                "Ich weiß *, dass/, das/dass/das* du kommst.\n"
                                "Wir hatten viel *Spaß/Spass*.\n"
                                "Teil C:\n"
                                "*Rhythmus/Rytmus*\n"
                                "*Ökologie/Öckologie/Ökollogie*\n"
                                "*Konzert/Konzerd/Kontzert/Konnzert*\n";
        const QList<int> stageAPlaces {296, 344, 392, 440};
        const QList<int> stageCPlaces {200, 280, 360, 440};
        const std::map<int, QColor> stageCColours {
            {200, Colour(clOlive)}, {280, Colour(clYellow)}, {360, Colour(clFuchsia)}, {440, Colour(clRed)}};
        // The right option's places, by the number of options.
        std::map<int, QSet<int>> rightInA;
        std::map<int, QSet<int>> rightInC;
        for (std::uint32_t seed : Seeds) {
            SetRoad road(setFrom(text), seed);
            road.begin();
            StageA& a = *findScreen<StageA>(road.program);
            for (const SetItem& item : road.set.stage(Stage::A)->items) {
                QVERIFY(road.expectOnTop(&a));
                const auto count = int(item.forms.size());
                const QList<int> tops = shownTops({a.Label3, a.Label4, a.Label5, a.Label6});
                QCOMPARE(tops, stageAPlaces.first(count));
                rightInA[count].insert(int(tops.indexOf(a.Label3->y())));
                if (item.right() == u"Spaß"_s)
                    QCOMPARE(a.Label1->caption(), u"Wir hatten viel .... ."_s);
                road.pupil.click(a.Label3);
            }
            QVERIFY(road.checkpoint(
                findScreen<CheckpointA>(road.program), findScreen<CheckpointA>(road.program)->Button1));
            StageC& c = *findScreen<StageC>(road.program);
            for (const SetItem& item : road.set.stage(Stage::C)->items) {
                QVERIFY(road.expectOnTop(&c));
                const auto count = int(item.forms.size());
                const std::vector<TLabel*> tiles {c.Label2, c.Label3, c.Label4, c.Label5};
                const QList<int> tops = shownTops(tiles);
                QCOMPARE(tops, stageCPlaces.first(count));
                for (const TLabel* tile : tiles) {
                    if (tile->isVisible())
                        QCOMPARE(tile->colour(), stageCColours.at(tile->y()));
                }
                rightInC[count].insert(int(tops.indexOf(c.Label2->y())));
                road.pupil.click(c.Label2);
            }
        }
        for (int count = 2; count <= 4; ++count) {
            QCOMPARE(rightInA[count].size(), count);
            QCOMPARE(rightInC[count].size(), count);
        }
    }

    // Stage B's pairs stand in the columns in an order drawn for each pass,
    // the right tile above or below by a draw, every tile of one size; no
    // two runs need look alike, and a repeat draws again.
    void stageBTilesGiveNothingAway()
    {
        const QByteArray text = "Titel: B\nTeil B:\n"
                                "Ich kann *einigermaßen/einigermassen* gut Englisch.\n"
                                "Sie *verließ/verlies* ihn.\n"
                                "Wir haben *beschlossen/beschloßen* zu gehen.\n"
                                "Er kam *hastig/hasstig* herein.\n";
        // Per pass: each pair's right tile, where it stands.
        using Layout = QList<QPoint>;
        QSet<QString> firstPasses;
        bool rightAbove = false;
        bool rightBelow = false;
        bool pairsMoved = false;
        for (std::uint32_t seed : Seeds) {
            SetRoad road(setFrom(text), seed);
            StageB& page = *findScreen<StageB>(road.program);
            road.begin();
            std::array<Layout, 2> passes;
            for (Layout& layout : passes) {
                QVERIFY(road.expectOnTop(&page));
                QRect firstColumn;
                for (std::size_t i = 0; i < road.set.stage(Stage::B)->items.size(); ++i) {
                    const SetItem& item = road.set.stage(Stage::B)->items[i];
                    TEdit* right = road.tileShowing(item.right());
                    TEdit* wrong = road.tileShowing(item.forms[1]);
                    QVERIFY(right && wrong);
                    QCOMPARE(right->size(), page.Edit1->size());
                    QCOMPARE(wrong->size(), page.Edit1->size());
                    QCOMPARE(right->x(), wrong->x());
                    layout << right->pos();
                    rightAbove = rightAbove || right->y() < wrong->y();
                    rightBelow = rightBelow || right->y() > wrong->y();
                    if (i == 0)
                        firstColumn = right->geometry().united(wrong->geometry());
                    pairsMoved = pairsMoved || (i > 0 && right->x() < firstColumn.x());
                }
                // TAB reaches the tiles as they stand, row by row.
                std::vector<QWidget*> tiles;
                for (QWidget* stop : page.tabStops()) {
                    if (stop != page.edit7 && stop != page.Button1)
                        tiles.push_back(stop);
                }
                QCOMPARE(tiles.size(), 2 * road.set.stage(Stage::B)->items.size());
                QVERIFY(std::ranges::is_sorted(
                    tiles, {}, [](const QWidget* tile) { return std::pair(tile->y(), tile->x()); }));
                // Nothing answered: the checkpoint sends the pupil back.
                road.pupil.click(page.Button1);
                QVERIFY(road.checkpoint(
                    findScreen<CheckpointB>(road.program), findScreen<CheckpointB>(road.program)->Button1));
            }
            QVERIFY2(passes[1] != passes[0], qPrintable(u"seed %1"_s.arg(seed)));
            QString first;
            for (QPoint place : passes[0])
                first += u"%1,%2 "_s.arg(place.x()).arg(place.y());
            firstPasses.insert(first);
        }
        QVERIFY(firstPasses.size() > 1);
        QVERIFY(rightAbove && rightBelow);
        QVERIFY(pairsMoved);
    }

    // A set played by keys alone, as a screen reader reads it: each
    // sentence of Stage A comes with its framed top option, each gap is
    // named with its sentence's words, and after each drop the focus goes
    // on to the next tile in TAB's order.
    void setByKeysAndScreenReader()
    {
        SetRoad road(setFrom("Titel: T\nTeil A:\nEr glaubt *, dass/, das* es regnet.\n"
                             "*Das/Dass* Haus ist alt.\nPunkte zum Weiterkommen: 2\n"
                             "Teil B:\nIch kann *einigermaßen/einigermassen* gut Englisch.\n"
                             "Sie *verließ/verlies* ihn.\nPunkte zum Weiterkommen: 2\n"));
        Pupil& pupil = road.pupil;
        pupil.key(Qt::Key_Return); // "beginnen"
        pupil.key(Qt::Key_Return); // the instructions' "weiter"
        StageA& stageA = *findScreen<StageA>(road.program);
        QVERIFY(road.expectOnTop(&stageA));
        for (const SetItem& item : road.set.stage(Stage::A)->items) {
            if (!stageA.highlighted())
                pupil.key(Qt::Key_Down);
            const QString sentence = stageA.Label1->caption().simplified();
            QVERIFY(QAccessible::queryAccessibleInterface(stageA.highlighted())
                        ->text(QAccessible::Description)
                        .endsWith(u": "_s + sentence));
            for (int i = 0; i < 4 && stageA.highlighted()->caption() != item.right(); ++i)
                pupil.key(Qt::Key_Down);
            QCOMPARE(stageA.highlighted()->caption(), item.right());
            pupil.key(Qt::Key_Space);
        }
        QVERIFY(road.expectOnTop(findScreen<CheckpointA>(road.program)));
        pupil.key(Qt::Key_Return);
        StageB& stageB = *findScreen<StageB>(road.program);
        QVERIFY(road.expectOnTop(&stageB));
        const auto& items = road.set.stage(Stage::B)->items;
        for (std::size_t i = 0; i < items.size(); ++i) {
            TLabel* gap = stageB.dropTargets()[i];
            QCOMPARE(QAccessible::queryAccessibleInterface(gap)->text(QAccessible::Name),
                u"Lücke %1: %2 … %3"_s.arg(i + 1).arg(items[i].before.trimmed(), items[i].after.trimmed()));
            TEdit* tile = road.tileShowing(items[i].right());
            for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != tile; ++tabs)
                pupil.key(Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), tile);
            const std::vector<QWidget*> before = stageB.tabStops();
            pupil.key(Qt::Key_Return);
            for (std::size_t down = 0; down <= i; ++down)
                pupil.key(Qt::Key_Down);
            pupil.key(Qt::Key_Return);
            QCOMPARE(gap->caption(), items[i].right());
            const auto next = std::find_if(std::ranges::find(before, tile) + 1, before.end(),
                [](QWidget* stop) { return !stop->isHidden(); });
            QCOMPARE(QApplication::focusWidget(), next == before.end() ? before.front() : *next);
        }
        QCOMPARE(road.program.session.Score, 2);
    }

    // A word dropped in a set's gap closes the line up behind it; a repeat
    // opens the blank again.
    void placedWordClosesTheLine()
    {
        SetRoad road(setFrom("Titel: M\nTeil B:\nIch trinke *Milch/Millch*.\nSie *verließ/verlies* ihn.\n"
                             "Punkte zum Weiterkommen: 2\n"));
        StageB& page = *findScreen<StageB>(road.program);
        road.begin();
        QVERIFY(road.expectOnTop(&page));
        TLabel* gap = page.dropTargets()[0];
        TLabel* after = labelShowing(page, u"."_s);
        QVERIFY(after);
        const QPoint blankEnd = after->pos();
        QCOMPARE(blankEnd.x(), gap->geometry().right() + 1);
        road.pupil.drag(road.tileShowing(u"Milch"_s), gap);
        QCOMPARE(gap->caption(), u"Milch"_s);
        QVERIFY(after->x() < blankEnd.x());
        QCOMPARE(after->pos(), QPoint(gap->geometry().right() + 1, blankEnd.y()));
        road.pupil.click(page.Button1);
        QVERIFY(road.checkpoint(
            findScreen<CheckpointB>(road.program), findScreen<CheckpointB>(road.program)->Button1));
        QVERIFY(road.expectOnTop(&page));
        QCOMPARE(after->pos(), blankEnd);
    }

    // The road skips what the set leaves out, from the instructions and
    // from each checkpoint.
    void roadSkipsWhatTheSetLeavesOut_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("stages");
        QTest::addRow("C then D, no practice") << QByteArray("Titel: t\nTeil C:\n*Rhythmus/Rytmus*\n"
                                                             "Teil D:\nMusik: *Konzert/KONZERD*\n")
                                               << QList<int> {int(Stage::C), int(Stage::D)};
        QTest::addRow("D alone") << QByteArray("Titel: t\nTeil D:\nMusik: *Konzert/KONZERD*\n")
                                 << QList<int> {int(Stage::D)};
        QTest::addRow("practice, A, C")
            << QByteArray("Titel: t\nProbe:\nWas? *a/b*\nTeil A:\n*Das/Dass* Haus.\n"
                          "Teil C:\n*Rhythmus/Rytmus*\n")
            << QList<int> {int(Stage::A), int(Stage::C)};
        QTest::addRow("B alone") << QByteArray("Titel: t\nTeil B:\nIch *kann/kan* das.\n")
                                 << QList<int> {int(Stage::B)};
        // Sets as --umwandeln makes them from a teacher's word list and from
        // Moodle's questions.
        QTest::addRow("converted word list")
            << Convert::fromWordList("richtig;Beschreibung;falsch\r\nRhythmus;;Rytmus\r\n"
                                     "Konzert;Musik;Konzerd\r\n",
                   u"liste.csv"_s)
                   .text.toUtf8()
            << QList<int> {int(Stage::C), int(Stage::D)};
        QTest::addRow("converted GIFT") << Convert::fromGift(
            "::a::Er glaubt, {=dass ~das} es regnet.\n\n{=Rhythmus ~Rytmus}\n", u"f.gift"_s)
                                               .text.toUtf8()
                                        << QList<int> {int(Stage::A), int(Stage::C)};
        // An H5P column of fill in the blanks (its misspellings made by the
        // rules), drag the words and a single choice set.
        QTest::addRow("converted H5P") << Convert::fromH5p(
            R"({"mainLibrary":"H5P.Column","preloadedDependencies":)"
            R"([{"machineName":"H5P.Column","majorVersion":"1","minorVersion":"16"}]})",
            R"({"content":[)"
            R"({"content":{"library":"H5P.Blanks 1.14","params":{"questions":["<p>Das *Fahrrad* ist neu.</p>"]}}},)"
            R"({"content":{"library":"H5P.DragText 1.10","params":{"textField":"Ich *kann* das.","distractors":"*kan*"}}},)"
            R"({"content":{"library":"H5P.SingleChoiceSet 1.11","params":{"choices":[{"question":"",)"
            R"("answers":["<p>Rhythmus</p>","<p>Rytmus</p>"]}]}}}]})",
            u"spalte.h5p"_s)
                                              .text.toUtf8()
                                       << QList<int> {int(Stage::A), int(Stage::B), int(Stage::C)};
    }
    void roadSkipsWhatTheSetLeavesOut()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, stages);
        SetRoad road(setFrom(text));
        Program& program = road.program;
        road.pupil.click(findScreen<Title>(program)->Button1);
        road.pupil.click(findScreen<Instructions>(program)->Button1);
        if (road.set.practice) {
            QVERIFY(road.expectOnTop(findScreen<Practice>(program)));
            road.pupil.click(findScreen<Practice>(program)->Button1);
        }
        const std::array<Screen*, 4> screens {findScreen<StageA>(program), findScreen<StageB>(program),
            findScreen<StageC>(program), findScreen<StageD>(program)};
        for (int stage : stages) {
            QVERIFY(road.expectOnTop(screens[std::size_t(stage)]));
            QVERIFY(road.stage(Stage(stage), 0));
        }
        QVERIFY(road.expectOnTop(findScreen<Result>(program)));
        QVERIFY(program.session.figures().has_value());
    }

    // A wrong tile chosen in a run carries the kinds its teacher wrote
    // after it, another the rule's, each with its right form.
    void aWrongAnswerCarriesTheTeachersKinds()
    {
        SetRoad road(setFrom("Titel: t\nTeil C:\n*Rhythmus/Rütmus (Dehnung)*\n*Ökologie/Öckologie*\n"));
        Program& program = road.program;
        road.pupil.click(findScreen<Title>(program)->Button1);
        road.pupil.click(findScreen<Instructions>(program)->Button1);
        QVERIFY(road.expectOnTop(findScreen<StageC>(program)));
        QVERIFY(road.stage(Stage::C, 2));
        const std::vector<GivenAnswer>& answers = program.session.record().answers;
        QCOMPARE(answers.size(), std::size_t(2));
        QCOMPARE(answers[0].response, u"Rütmus"_s);
        QCOMPARE(answers[0].kinds, MistakeKinds {MistakeKind::Lengthening});
        QCOMPARE(answers[0].rightForm, u"Rhythmus"_s);
        QCOMPARE(answers[1].kinds, MistakeKinds {MistakeKind::DoubledConsonant});
    }

    // "beginnen" offers the sets; a click or the keyboard chooses one, and
    // the run begins with it.
    void chooserOffersTheSets_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::addRow("mouse") << false;
        QTest::addRow("keyboard") << true;
    }
    void chooserOffersTheSets()
    {
        QFETCH(bool, byKeyboard);
        Road road({}, Building::allFirst,
            {.choice = {exampleSet(u"gross-klein.txt"_s), exampleSet(u"s-ss-sz.txt"_s)}});
        Program& program = road.program;
        road.pupil.click(findScreen<Title>(program)->Button1);
        QVERIFY(road.expectOnTop(findScreen<SetChooser>(program)));
        QVERIFY(!program.session.record().begun);
        QCOMPARE(findScreen<SetChooser>(program)->titles.size(), 2U);
        QCOMPARE(findScreen<SetChooser>(program)->titles[1]->caption(), exampleSet(u"s-ss-sz.txt"_s).title);
        QCOMPARE(findScreen<SetChooser>(program)->titles[1]->accessibleName().isEmpty()
                ? findScreen<SetChooser>(program)->titles[1]->text()
                : findScreen<SetChooser>(program)->titles[1]->accessibleName(),
            exampleSet(u"s-ss-sz.txt"_s).title);
        if (byKeyboard) {
            road.pupil.key(Qt::Key_Down);
            road.pupil.key(Qt::Key_Down);
            road.pupil.key(Qt::Key_Return);
        } else {
            road.pupil.click(findScreen<SetChooser>(program)->titles[1]);
        }
        QVERIFY(road.expectOnTop(findScreen<Instructions>(program)));
        QVERIFY(program.session.record().begun);
        QCOMPARE(program.session.exercise().id, exampleSet(u"s-ss-sz.txt"_s).id);
        QCOMPARE(findScreen<Title>(program)->Label3->caption(), exampleSet(u"s-ss-sz.txt"_s).title);
        // The title's "beginnen" now goes on as it always does.
        QVERIFY(!program.offersChoice());
    }

    // The choice is made once: a second click on a title (a handler that
    // runs again) neither plays another set nor begins the road again.
    void aSecondChoiceChangesNothing()
    {
        const ExerciseSet first = exampleSet(u"gross-klein.txt"_s);
        Road road({}, Building::allFirst, {.choice = {first, exampleSet(u"s-ss-sz.txt"_s)}});
        Program& program = road.program;
        QCOMPARE(program.setChoice(), Program::SetChoice::offered);
        road.pupil.click(findScreen<Title>(program)->Button1);
        SetChooser& chooser = *findScreen<SetChooser>(program);
        road.pupil.click(chooser.titles[0]);
        QVERIFY(road.expectOnTop(findScreen<Instructions>(program)));
        QCOMPARE(program.setChoice(), Program::SetChoice::made);
        road.pupil.click(findScreen<Instructions>(program)->Button1);
        QVERIFY(road.expectOnTop(findScreen<Practice>(program)));
        const StageA* stageA = findScreen<StageA>(program);

        chooser.TitleClick(1);
        QVERIFY(road.expectOnTop(findScreen<Practice>(program)));
        QCOMPARE(program.session.exercise().id, first.id);
        QCOMPARE(findScreen<Title>(program)->Label3->caption(), first.title);
        QCOMPARE(findScreen<StageA>(program), stageA);
    }

    // A title-first start builds the screens after the title once a set is
    // chosen, from that set, whether the choice comes before the title's
    // first paint or after it.
    void aSetChosenAtATitleFirstStartIsOnItsScreens_data()
    {
        QTest::addColumn<bool>("beforeFirstPaint");
        QTest::addRow("before the first paint") << true;
        QTest::addRow("after the first paint") << false;
    }
    void aSetChosenAtATitleFirstStartIsOnItsScreens()
    {
        QFETCH(bool, beforeFirstPaint);
        const ExerciseSet chosen = exampleSet(u"s-ss-sz.txt"_s);
        Program program(
            Services::system(), Building::titleFirst, {.choice = {exampleSet(u"gross-klein.txt"_s), chosen}});
        Pupil pupil(program);
        if (beforeFirstPaint) {
            program.desk.showOnDisplay();
        } else {
            QVERIFY(pupil.start());
            QTest::qWait(50);
        }
        QVERIFY(!findScreen<StageA>(program));
        pupil.click(findScreen<Title>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<SetChooser>(program));
        pupil.click(findScreen<SetChooser>(program)->titles[1]);
        QCOMPARE(program.desk.activeScreen(), findScreen<Instructions>(program));
        QCOMPARE(program.session.exercise().id, chosen.id);
        if (beforeFirstPaint)
            QVERIFY(pupil.start());
        // The pages show the set's content.
        QVERIFY(chosen.practice);
        QCOMPARE(findScreen<Practice>(program)->Label2->caption(),
            (chosen.practice->before + chosen.practice->after).trimmed());
        const auto& items = chosen.stage(Stage::B)->items;
        const std::vector<TLabel*>& gaps = findScreen<StageB>(program)->dropTargets();
        QCOMPARE(std::ranges::count_if(gaps, [](const TLabel* gap) { return !gap->isHidden(); }),
            std::ptrdiff_t(items.size()));
        pupil.click(findScreen<Instructions>(program)->Button1);
        pupil.click(findScreen<Practice>(program)->Button1);
        QCOMPARE(program.desk.activeScreen(), findScreen<StageA>(program));
        QCOMPARE(findScreen<StageA>(program)->Label1->caption(), chosen.stage(Stage::A)->items[0].withDots());
    }

    // Where the name is asked too, it comes after the choice, and the run
    // begins with both.
    void theNameIsAskedAfterTheChoice()
    {
        Road road({}, Building::allFirst,
            {.choice = {exampleSet(u"gross-klein.txt"_s), exampleSet(u"s-ss-sz.txt"_s)}});
        Program& program = road.program;
        program.askNameBeforeRun();
        road.pupil.click(findScreen<Title>(program)->Button1);
        QVERIFY(road.expectOnTop(findScreen<SetChooser>(program)));
        road.pupil.click(findScreen<SetChooser>(program)->titles[0]);
        QVERIFY(road.expectOnTop(findScreen<NameEntry>(program)));
        QVERIFY(!program.session.record().begun);
        QVERIFY(road.pupil.type(u"Cem"_s));
        road.pupil.key(Qt::Key_Return);
        QVERIFY(road.expectOnTop(findScreen<Instructions>(program)));
        QVERIFY(program.session.record().begun);
        QCOMPARE(program.session.exercise().id, exampleSet(u"gross-klein.txt"_s).id);
        QCOMPARE(program.session.name(), u"Cem"_s);
    }
};

MELVARO_TEST_MAIN(SetPlayTest)
#include "tst_set_play.moc"
