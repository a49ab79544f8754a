// SPDX-License-Identifier: GPL-3.0-or-later
// The session's record of a run: every answer given, with its stage, pass,
// question, response and verdict, and every checkpoint's verdict on a pass,
// as a pupil who fails each stage once leaves them.
#include "Road.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageC.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QApplication>
#include <QTest>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace {

// Stage, pass and question together pick out one recorded answer; response and right are then
// compared with what was recorded for it.
struct Expected {
    Stage stage;
    int pass;
    int question;
    // Compared character for character, so the leading space in ", das" or " Akkord" has to match
    // too.
    QString response;
    bool right;
};

// The answers a pupil gives who first answers each stage's first two
// questions wrong and then only the first: Stage A's fourth option, Stage
// B's wrong tile, Stage C's second form, "falsch" in Stage D.
const QList<Expected> SampledAnswers {
    {Stage::A, 1, 1, u"Das"_s, false},
    {Stage::A, 1, 3, u", das"_s, true},
    {Stage::A, 2, 1, u"Das"_s, false},
    {Stage::A, 2, 15, u"Das"_s, true},
    {Stage::B, 1, 1, u"einigermassen"_s, false},
    {Stage::B, 1, 9, u"außerdem"_s, true},
    {Stage::B, 2, 2, u"verließ"_s, true},
    {Stage::B, 2, 14, u"berufsmäßig"_s, true},
    {Stage::C, 1, 2, u"Kohlendyoxid"_s, false},
    {Stage::C, 2, 12, u" Akkord"_s, true},
    {Stage::D, 1, 1, u"falsch"_s, false},
    {Stage::D, 2, 4, u"Fantasie"_s, true},
    {Stage::D, 2, 14, u"Theorie"_s, true},
};

}

class SessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot after each test function. A non-empty string from clearLeftovers()
    // fails the test that has just run and becomes its message.
    void cleanup()
    {
        const QString left = clearLeftovers();
        QVERIFY2(left.isEmpty(), qPrintable(left));
    }

    void everyAnswerAndVerdictOfARoadIsRecorded()
    {
        Road s;
        std::vector<GivenAnswer> told;
        s.program.session.answered = [&told](const GivenAnswer& answer) { told.push_back(answer); };
        s.program.desk.ShowScreen(*findScreen<StageA>(s.program)); // as the practice question does
        QVERIFY(s.stageA(2));
        QVERIFY(s.stageA(1));
        QVERIFY(s.stageB(2));
        QVERIFY(s.stageB(1));
        QVERIFY(s.stageC(2));
        QVERIFY(s.stageC(1));
        QVERIFY(s.stageD(2));
        QVERIFY(s.stageD(1));
        QVERIFY(s.expectOnTop(findScreen<Result>(s.program)));

        const Session& session = s.program.session;
        const std::vector<GivenAnswer>& answers = session.record().answers;
        QCOMPARE(answers.size(), std::size_t(2 * (15 + 14 + 15 + 14)));
        QCOMPARE(told.size(), answers.size());
        for (const Expected& expected : SampledAnswers) {
            const auto found = std::ranges::find_if(answers, [&](const GivenAnswer& answer) {
                return answer.stage == expected.stage && answer.pass == expected.pass
                    && answer.question == expected.question;
            });
            const QString where = u"stage %1 pass %2 question %3"_s.arg(int(expected.stage))
                                      .arg(expected.pass)
                                      .arg(expected.question);
            QVERIFY2(found != answers.end(), qPrintable(where + u" is not recorded"_s));
            QVERIFY2(found->response == expected.response,
                qPrintable(where + u": "_s + found->response + u" recorded"_s));
            QVERIFY2(found->right == expected.right, qPrintable(where));
        }
        // Each pass answers every question once, in order, wrong ones first.
        for (Stage stage : SetStages) {
            for (int pass = 1; pass <= 2; ++pass) {
                QList<int> questions;
                int wrong = 0;
                for (const GivenAnswer& answer : answers) {
                    if (answer.stage == stage && answer.pass == pass) {
                        questions << answer.question;
                        wrong += answer.right ? 0 : 1;
                    }
                }
                QList<int> inOrder;
                for (int question = 1; question <= questions.size(); ++question)
                    inOrder << question;
                QCOMPARE(questions, inOrder);
                QCOMPARE(wrong, pass == 1 ? 2 : 1);
            }
        }
        QVERIFY(std::ranges::is_sorted(answers, {}, &GivenAnswer::at));

        const std::vector<PassVerdict>& verdicts = session.record().verdicts;
        QCOMPARE(verdicts.size(), std::size_t(8));
        const QList<std::tuple<Stage, int, int, bool>> expectedVerdicts {{Stage::A, 1, 13, false},
            {Stage::A, 2, 14, true}, {Stage::B, 1, 12, false}, {Stage::B, 2, 13, true},
            {Stage::C, 1, 13, false}, {Stage::C, 2, 14, true}, {Stage::D, 1, 12, false},
            {Stage::D, 2, 13, true}};
        for (std::size_t i = 0; i < verdicts.size(); ++i) {
            const auto& [stage, pass, points, passed] = expectedVerdicts[qsizetype(i)];
            QCOMPARE(verdicts[i].stage, stage);
            QCOMPARE(verdicts[i].pass, pass);
            QCOMPARE(verdicts[i].points, points);
            QCOMPARE(verdicts[i].passed, passed);
        }
        for (Stage stage : SetStages)
            QCOMPARE(session.passesJudged(stage), 2);
    }

    // A close request on a stage uncovers the title screen; "beginnen" leads
    // through the introduction again, and a stage that begins its questions
    // anew begins a pass of its own: the answers of the pass left stay, no
    // pass holds a question twice, and the checkpoint judges the new pass.
    void aStageBegunAgainFromTheTitleIsAPassOfItsOwn_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<int>("answered");
        QTest::newRow("Stage A after one answer") << Stage::A << 1;
        QTest::newRow("Stage A after three answers") << Stage::A << 3;
        QTest::newRow("Stage C after two answers") << Stage::C << 2;
    }

    void aStageBegunAgainFromTheTitleIsAPassOfItsOwn()
    {
        QFETCH(Stage, stage);
        QFETCH(int, answered);
        Road s;
        const auto toTheStage
            = [&] { return s.throughIntroduction() && (stage == Stage::A || (s.stageA(0) && s.stageB(0))); };
        QVERIFY(toTheStage());
        for (int question = 1; question <= answered; ++question)
            s.pupil.click(stage == Stage::A ? findScreen<StageA>(s.program)->Label3
                                            : findScreen<StageC>(s.program)->Label2);
        s.pupil.closeRequest();
        QVERIFY(s.expectOnTop(findScreen<Title>(s.program)));
        QVERIFY(toTheStage());
        QVERIFY(stage == Stage::A ? s.stageA(0) : s.stageC(0));

        const RunRecord& run = s.program.session.record();
        std::map<std::tuple<Stage, int, int>, int> times;
        for (const GivenAnswer& answer : run.answers)
            QVERIFY2(++times[std::tuple(answer.stage, answer.pass, answer.question)] == 1,
                qPrintable(u"stage %1 pass %2 question %3 is recorded twice"_s.arg(int(answer.stage))
                               .arg(answer.pass)
                               .arg(answer.question)));
        QList<int> left;
        QList<int> begunAgain;
        for (const GivenAnswer& answer : run.answers) {
            if (answer.stage == stage)
                (answer.pass == 1 ? left : begunAgain) << answer.question;
        }
        QCOMPARE(left.size(), answered);
        QCOMPARE(begunAgain.size(), 15);
        const auto verdict = std::ranges::find(run.verdicts, stage, &PassVerdict::stage);
        QVERIFY(verdict != run.verdicts.end());
        QCOMPARE(verdict->pass, 2);
        QCOMPARE(verdict->points, 15);
        QVERIFY(verdict->passed);
        QCOMPARE(s.program.session.passesJudged(stage), 1);
        // The stages played again before it are later passes of their own.
        if (stage == Stage::C)
            QCOMPARE(s.program.session.passesJudged(Stage::A), 2);
    }

    // Leaving an unlocked field answers it, blank or not; leaving a locked
    // one again answers nothing.
    void aStageDFieldLeftAgainIsNotAnsweredAgain()
    {
        Road s;
        s.program.desk.ShowScreen(*findScreen<StageD>(s.program));
        s.program.desk.FocusField(*findScreen<StageD>(s.program)->Edit1);
        QVERIFY(s.pupil.type(u"Era"_s));
        s.pupil.tab();
        s.pupil.backtab();
        s.pupil.tab(2);
        QCOMPARE(QApplication::focusWidget(), findScreen<StageD>(s.program)->Edit3);
        const std::vector<GivenAnswer>& answers = s.program.session.record().answers;
        QCOMPARE(answers.size(), std::size_t(2));
        QCOMPARE(answers[0].question, 1);
        QCOMPARE(answers[0].response, u"Era"_s);
        QVERIFY(!answers[0].right);
        // Sorted by the built-in exercise's right form; a blank is no
        // misspelling.
        QCOMPARE(answers[0].kinds, MistakeKinds {MistakeKind::Umlaut});
        QCOMPARE(answers[0].rightForm, u"Ära"_s);
        QVERIFY(answers[1].kinds.empty());
        QCOMPARE(answers[1].question, 2);
        // The field's blank is no text of the pupil's: an empty answer.
        QCOMPARE(answers[1].response, QString());
        QVERIFY(!answers[1].right);
        QCOMPARE(answers[1].pass, 1);
    }

    // A wrong answer carries its kinds and its right form, a teacher's
    // kinds where the teacher wrote them after that form; a right one
    // carries none, nor one to a question the key does not have.
    void aWrongAnswerCarriesItsKinds()
    {
        Session session;
        ExerciseKey key;
        key[std::size_t(Stage::C)]
            = {{.right = u"Rhythmus"_s, .given = {{u"Rütmus"_s, {MistakeKind::Lengthening}}}}};
        session.sortMistakesBy(key);
        session.recordAnswer(Stage::C, 1, u"Rytmus"_s, false);
        session.recordAnswer(Stage::C, 1, u"Rütmus"_s, false);
        session.recordAnswer(Stage::C, 1, u"Rhythmus"_s, true);
        session.recordAnswer(Stage::C, 2, u"Rytmus"_s, false);
        const std::vector<GivenAnswer>& answers = session.record().answers;
        QCOMPARE(answers[0].kinds, MistakeKinds {MistakeKind::ForeignWord});
        QCOMPARE(answers[0].rightForm, u"Rhythmus"_s);
        QCOMPARE(answers[1].kinds, MistakeKinds {MistakeKind::Lengthening});
        QVERIFY(answers[2].kinds.empty() && answers[2].rightForm.isEmpty());
        QVERIFY(answers[3].kinds.empty() && answers[3].rightForm.isEmpty());
    }

    // The run's life, one letter per event: b "beginnen", p the last stage
    // passed, s "Ergebnis:", e the end, n a name typed. The figures are
    // taken once, shown until the end, printed only if shown; the name and
    // the figures are final once the run has ended, which needs figures.
    void aRunLivesThroughItsStatesInOrder_data()
    {
        QTest::addColumn<QString>("events");
        QTest::addColumn<RunState>("state");
        QTest::addColumn<int>("seconds"); // of the figures, -1 for none
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("under way") << u"bn"_s << RunState::UnderWay << -1 << false << u"n1"_s;
        QTest::newRow("no end before the figures")
            << u"bne"_s << RunState::UnderWay << -1 << false << u"n1"_s;
        QTest::newRow("reached") << u"bp"_s << RunState::Reached << 2 << false << QString();
        QTest::newRow("passed again, the first figures")
            << u"bpp"_s << RunState::Reached << 2 << false << QString();
        QTest::newRow("shown") << u"bps"_s << RunState::Shown << 3 << true << QString();
        QTest::newRow("shown again, read again") << u"bpss"_s << RunState::Shown << 4 << true << QString();
        QTest::newRow("ended unshown") << u"bpnen"_s << RunState::EndedUnshown << 2 << false << u"n1"_s;
        QTest::newRow("ended shown, then nothing changes")
            << u"bpsnesnpe"_s << RunState::EndedShown << 3 << true << u"n1"_s;
        QTest::newRow("a second beginnen") << u"bb"_s << RunState::UnderWay << -1 << false << QString();
        QTest::newRow("a stage without beginnen") << u"p"_s << RunState::Reached << 1 << false << QString();
    }

    void aRunLivesThroughItsStatesInOrder()
    {
        QFETCH(QString, events);
        QFETCH(RunState, state);
        QFETCH(int, seconds);
        QFETCH(bool, shown);
        QFETCH(QString, name);
        Session session;
        int names = 0;
        for (const QChar event : events) {
            // Each event at a second of its own.
            ++session.ElapsedSeconds;
            switch (event.unicode()) {
            case u'b':
                session.begin();
                break;
            case u'p':
                session.Score = ruleOf(Stage::D).passMark;
                session.judgePass(Stage::D);
                break;
            case u's':
                session.showFigures(session.ElapsedSeconds);
                break;
            case u'e':
                session.end();
                break;
            case u'n':
                session.nameTyped(u"n%1"_s.arg(++names));
                break;
            }
        }
        QCOMPARE(session.state(), state);
        const std::optional<RunFigures> figures = session.figures();
        QCOMPARE(figures ? figures->seconds : -1, seconds);
        QCOMPARE(session.shownFigures().has_value(), shown);
        QCOMPARE(session.record().ended, state == RunState::EndedShown || state == RunState::EndedUnshown);
        QCOMPARE(session.record().begun.has_value(), events.startsWith(u'b'));
        QCOMPARE(session.name(), name);
    }
};

MELVARO_TEST_MAIN(SessionTest)
#include "tst_session.moc"
