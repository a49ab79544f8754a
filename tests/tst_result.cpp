// SPDX-License-Identifier: GPL-3.0-or-later
#include "Helpers.h"
#include "PrintRecorder.h"
#include "Pupil.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/Title.h"

#include <QTest>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using Call = PrintRecorder::Call;

namespace {

// A run whose default printer is a recorder.
struct ResultRun {
    // Declaration order matters: members are built from top to bottom, and the initializer of
    // program already calls clock.services() and captures this for the recorder. Moving recorder
    // or clock below program would let it use objects that do not exist yet. Destruction runs in
    // reverse, so the pupil and the program go before what they refer to.
    PrintRecorder recorder;
    ManualTimers clock;
    // The outer lambda is called on the spot, so program is built from the manual clock's services
    // with the printer replaced. The inner lambda keeps this, which ties the services to the
    // address of this ResultRun: it must stay where it was built.
    Program program {[this] {
        Services services = clock.services();
        services.defaultPrinter = [this] { return recorder.printer(); };
        return services;
    }()};
    Pupil pupil {program};

    ResultRun() { pupil.start(); }

    // The pointer is dereferenced without a check, so both accessors require that the program has
    // already created the screen.
    Result& result() { return *findScreen<Result>(program); }
    Certificate& certificate() { return *findScreen<Certificate>(program); }

    // The offscreen platform leaves no window active when a box closes; a
    // window system gives the activation back to the desk.
    void reactivate()
    {
        program.desk.activateWindow();
        // QVERIFY leaves just this helper when it fails. The calling test is marked as failed but
        // carries on with its next statement.
        QVERIFY(QTest::qWaitForWindowActive(&program.desk));
    }

    // The road's last two pages, as the pupil walks them.
    void pressResult(std::int32_t elapsedSeconds)
    {
        // The seconds are set straight into the session instead of being ticked, so a test can
        // choose any figure at once. They must be set before the click, because pressing Button1
        // turns them into captions.
        program.session.ElapsedSeconds = elapsedSeconds;
        program.desk.ShowScreen(result());
        pupil.click(result().Button1);
    }
    void toCertificate()
    {
        // Button1 is left out on purpose, so the result captions keep their initial single space
        // and the certificate prints blanks for seconds and grade.
        program.desk.ShowScreen(result());
        pupil.click(result().Button2);
    }
};

// The page as it must come out, call by call.
std::vector<Call> certificatePage(
    const QString& name, const QString& seconds, const QString& grade, const QString& foot)
{
    // The page is 17 entries long, with BeginJob first and EndJob last. The abort tests cut this
    // list by position, so adding or removing a call here means adjusting their counts too. Name
    // and foot are separate parameters because the page reads the name field twice.
    const QString face = u"arial"_s;
    return {
        {Call::BeginJob},
        {Call::SetFont, face, 16},
        {Call::DrawText, DateToStr(QDate::currentDate()), 400, 600},
        {Call::DrawText, name, 400, 900},
        {Call::SetFont, face, 14},
        {Call::DrawText, u"hat beim heutigen Übungsprogramm"_s, 400, 1100},
        {Call::SetFont, face, 20},
        {Call::DrawText, u"Melvaro 2 intensiv"_s, 400, 1400},
        {Call::SetFont, face, 14},
        {Call::DrawText, u"für die richtige Beantwortung einer Frage:"_s, 400, 1700},
        {Call::SetFont, face, 18},
        {Call::DrawText, seconds, 400, 2000},
        {Call::SetFont, face, 14},
        {Call::DrawText, u"Sekunden benötigt."_s, 400, 2200},
        {Call::DrawText, grade, 400, 2500},
        {Call::DrawText, foot, 400, 2800},
        {Call::EndJob},
    };
}

}

namespace QTest {
// QCOMPARE uses this specialization to print both values when a comparison of calls fails. QtTest
// frees the returned text with delete[], which is why it is made with qstrdup.
template <> char* toString(const Call& call)
{
    // The names are looked up by the numeric value of call.kind, so their order must follow the
    // enumeration and a new kind needs an entry here.
    static const char* const kinds[] = {"BeginJob", "SetFont", "DrawText", "EndJob", "Abort"};
    return qstrdup(QStringLiteral("%1(%2, %3, %4)")
                       .arg(QString::fromLatin1(kinds[call.kind]), call.text)
                       .arg(call.x)
                       .arg(call.y)
                       .toUtf8()
                       .constData());
}
}

// QtTest runs a slot once per row of the slot of the same name ending in _data. Every test builds
// its own ResultRun, so clock, recorder and screens start fresh for each row.
class ResultTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    // The rows sit on both sides of each grade limit. The time per question is the elapsed time
    // divided by 44 without remainder, and the grade follows from that whole number: 175 / 44
    // gives 3 and "eins", while 176 / 44 gives 4 and "eins-zwei".
    void gradeScale_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<QString>("perQuestion");
        QTest::addColumn<QString>("grade");
        const auto row = [](int elapsed, const QString& perQuestion, const QString& grade) {
            QTest::addRow("%d s", elapsed) << elapsed << perQuestion << u"Das entspricht der Note "_s + grade;
        };
        row(0, u"0"_s, u"eins"_s);
        row(175, u"3"_s, u"eins"_s);
        row(176, u"4"_s, u"eins-zwei"_s);
        row(263, u"5"_s, u"eins-zwei"_s);
        row(264, u"6"_s, u"zwei-drei"_s);
        row(395, u"8"_s, u"zwei-drei"_s);
        row(396, u"9"_s, u"drei-vier"_s);
        row(527, u"11"_s, u"drei-vier"_s);
        row(528, u"12"_s, u"vier-fünf"_s);
        row(659, u"14"_s, u"vier-fünf"_s);
        row(660, u"15"_s, u"fünf"_s);
        row(835, u"18"_s, u"fünf"_s);
        row(836, u"19"_s, u"fünf-sechs"_s);
        row(1011, u"22"_s, u"fünf-sechs"_s);
        row(1012, u"23"_s, u"sechs"_s);
        row(5763, u"130"_s, u"sechs"_s);
        // The scale is open-ended: a very slow pupil still gets a grade.
        row(5764, u"131"_s, u"sechs"_s);
        row(86400, u"1963"_s, u"sechs"_s);
        row(std::numeric_limits<std::int32_t>::max(), u"48806446"_s, u"sechs"_s);
    }
    void gradeScale()
    {
        QFETCH(int, elapsed);
        QFETCH(QString, perQuestion);
        QFETCH(QString, grade);
        ResultRun session;
        session.pressResult(elapsed);
        QCOMPARE(session.result().Label2->caption(), QString::number(elapsed));
        QCOMPARE(session.result().Label7->caption(), perQuestion);
        QCOMPARE(session.result().Label5->caption(), grade);
        // Showing the figures must leave the session's counter as it was.
        QCOMPARE(session.program.session.ElapsedSeconds, elapsed);
    }

    void laterPressShowsLaterFigures()
    {
        ResultRun session;
        // This timer is what advances ElapsedSeconds. It is switched on by hand because the test
        // jumps to the result screen without walking the road there.
        findScreen<Title>(session.program)->Timer1->setEnabled(true);
        session.pressResult(1011);
        QCOMPARE(session.result().Label2->caption(), u"1011"_s);
        QCOMPARE(session.result().Label5->caption(), u"Das entspricht der Note fünf-sechs"_s);

        // One tick moves 1011 to 1012, and with it the whole seconds per question from 22 to 23.
        // That crosses a grade limit, so a stale value in any of the three captions would show.
        session.clock.tick();
        session.pupil.click(session.result().Button1);
        const std::int32_t total = session.result().TotalSeconds;
        QCOMPARE(total, 1012);
        QCOMPARE(session.result().Label2->caption(), QString::number(total));
        QCOMPARE(session.result().Label7->caption(), QString::number(total / 44));
        QCOMPARE(session.result().Label5->caption(), u"Das entspricht der Note sechs"_s);
        // Reading the clock neither stops nor resets it.
        QVERIFY(findScreen<Title>(session.program)->Timer1->enabled());
        QCOMPARE(session.program.session.ElapsedSeconds, total);
        // A further tick has to continue from the total; a counter that had been reset would stand
        // at 1 here.
        session.clock.tick();
        QCOMPARE(session.program.session.ElapsedSeconds, total + 1);
    }

    void jaLeadsToCertificate()
    {
        ResultRun session;
        session.toCertificate();
        QCOMPARE(session.program.desk.activeScreen(), &session.certificate());
        QVERIFY(session.result().isHidden());
        QCOMPARE(QApplication::focusWidget(), session.certificate().Button1);

        // Without a press of "Ergebnis:" the figures are single spaces.
        session.pupil.click(session.certificate().Button1);
        QCOMPARE(session.recorder.calls, certificatePage(u" "_s, u" "_s, u" "_s, u" "_s));
    }

    void waysOut_data()
    {
        QTest::addColumn<bool>("fromCertificate");
        QTest::newRow("nein") << false;
        QTest::newRow("beenden") << true;
    }
    void waysOut()
    {
        QFETCH(bool, fromCertificate);
        ResultRun session;
        if (fromCertificate) {
            session.toCertificate();
            session.pupil.click(session.certificate().Button2);
        } else {
            session.program.desk.ShowScreen(session.result());
            session.pupil.click(session.result().Button3);
        }
        QVERIFY(session.program.desk.hasEnded());
        QVERIFY(session.recorder.calls.empty());
    }

    void certificate_data()
    {
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        // The name field starts out holding one space. Entering it with Tab lets the typed name
        // replace that space, whereas after a click the space stays in front of the name and is
        // printed with it.
        QTest::newRow("tab replaces the space") << true << u"Jörg Weiß"_s << u"Jörg Weiß"_s;
        QTest::newRow("click types beside it") << false << u"Jörg Weiß"_s << u" Jörg Weiß"_s;
        QTest::newRow("nothing typed") << false << QString() << u" "_s;
    }
    void certificate()
    {
        QFETCH(bool, byTab);
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        ResultRun session;
        // 300 / 44 gives 6 whole seconds per question, hence "zwei-drei" on the expected page.
        session.pressResult(300);
        session.pupil.click(session.result().Button2);
        Certificate& page = session.certificate();
        if (byTab)
            session.pupil.tab();
        else
            session.pupil.click(page.Edit1);
        session.pupil.type(typed);
        session.pupil.click(page.Button1);

        QCOMPARE(session.recorder.calls,
            certificatePage(printed, u"6"_s, u"Das entspricht der Note zwei-drei"_s, printed));
        // One certificate per run: "drucken" is gone, the way out stays.
        QVERIFY(page.Button1->isHidden());
        QVERIFY(page.Edit1->isVisible());
        QVERIFY(page.Button2->isVisible());
        QCOMPARE(session.program.desk.activeScreen(), &page);
    }

    void nameIsReadAgainForTheFoot()
    {
        ResultRun session;
        session.toCertificate();
        Certificate& page = session.certificate();
        session.pupil.tab();
        session.pupil.type(u"Ali"_s);
        // The name changes while the page is being printed.
        session.recorder.observer = [&](const Call& call) {
            // The line at height 2000 comes after the name at 900 and before the foot at 2800.
            // Changing the field at this point therefore leaves "Ali" at the top and puts "Alina"
            // at the bottom.
            if (call.kind == Call::DrawText && call.y == 2000)
                page.Edit1->setText(u"Alina"_s);
        };
        session.pupil.click(page.Button1);
        QCOMPARE(session.recorder.calls, certificatePage(u"Ali"_s, u" "_s, u" "_s, u"Alina"_s));
    }

    void printerErrors_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no default printer") << u"Zur Zeit ist kein Standard-Drucker gewählt"_s
                                            << u"Zur Zeit ist kein Standard-Drucker gewählt."_s;
        QTest::newRow("printer cannot be opened")
            << u"Ausgewählter Drucker ist ungültig"_s << u"Ausgewählter Drucker ist ungültig."_s;
    }
    void printerErrors()
    {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        ResultRun session;
        session.pressResult(700);
        session.pupil.click(session.result().Button2);
        Certificate& page = session.certificate();
        session.pupil.tab();
        session.pupil.type(u"Ali"_s);

        // No failingCall is set here, so the printer is refused before a job begins and the
        // recorder stays empty, without even an Abort.
        session.recorder.failure = failure;
        // The click is passed as a lambda so that answerBox is already at work when the error box
        // opens. The box shows the failure text with a full stop added.
        QCOMPARE(session.pupil.answerBox([&] { session.pupil.click(page.Button1); }), shown);
        QVERIFY(session.recorder.calls.empty());
        QVERIFY(page.Button1->isVisible());
        QVERIFY(!session.program.desk.hasEnded());

        // A second press reads the name afresh and prints.
        session.reactivate();
        session.recorder.failure.clear();
        session.pupil.click(page.Edit1);
        // End puts the caret behind "Ali" wherever the click landed, so typing "na" makes "Alina".
        session.pupil.key(Qt::Key_End);
        session.pupil.type(u"na"_s);
        session.pupil.click(page.Button1);
        QCOMPARE(session.recorder.calls,
            certificatePage(u"Alina"_s, u"15"_s, u"Das entspricht der Note fünf"_s, u"Alina"_s));
        QVERIFY(page.Button1->isHidden());
    }

    void failureAfterStartAbortsTheJob_data()
    {
        // The count is the number of entries ahead of the first call of the failing kind, as the
        // failing call itself is not recorded. SetFont follows BeginJob, so 1 remains; the first
        // DrawText follows both, so 2; EndJob is the 17th entry, so 16.
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<int>("recordedBeforeAbort");
        QTest::newRow("setting a font") << int(Call::SetFont) << 1;
        QTest::newRow("drawing a line") << int(Call::DrawText) << 2;
        QTest::newRow("ending the job") << int(Call::EndJob) << 16;
    }
    void failureAfterStartAbortsTheJob()
    {
        QFETCH(int, failingCall);
        QFETCH(int, recordedBeforeAbort);
        ResultRun session;
        session.toCertificate();
        Certificate& page = session.certificate();
        session.recorder.failure = u"Der Drucker antwortet nicht"_s;
        session.recorder.failingCall = Call::Kind(failingCall);

        QCOMPARE(session.pupil.answerBox([&] { session.pupil.click(page.Button1); }),
            u"Der Drucker antwortet nicht."_s);
        std::vector<Call> expected = certificatePage(u" "_s, u" "_s, u" "_s, u" "_s);
        // The expected record is the start of a normal page, cut just before the failing call,
        // with the Abort appended.
        expected.resize(recordedBeforeAbort);
        expected.push_back({Call::Abort});
        QCOMPARE(session.recorder.calls, expected);
        QVERIFY(page.Button1->isVisible());
    }

    // After the error box of a failed job, Enter or Space press "drucken"
    // again, whether the job failed at its start or only at its end.
    void druckenKeepsTheKeyboardAfterAFailedJob_data()
    {
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<int>("key");
        QTest::newRow("start fails, Enter") << int(Call::BeginJob) << int(Qt::Key_Return);
        QTest::newRow("end fails, Enter") << int(Call::EndJob) << int(Qt::Key_Return);
        QTest::newRow("end fails, Space") << int(Call::EndJob) << int(Qt::Key_Space);
    }
    void druckenKeepsTheKeyboardAfterAFailedJob()
    {
        QFETCH(int, failingCall);
        QFETCH(int, key);
        ResultRun session;
        session.toCertificate();
        Certificate& page = session.certificate();
        session.recorder.failure = u"Der Drucker antwortet nicht"_s;
        session.recorder.failingCall = Call::Kind(failingCall);
        QCOMPARE(session.pupil.answerBox([&] { session.pupil.click(page.Button1); }),
            u"Der Drucker antwortet nicht."_s);

        // Without an active window no widget has the keyboard focus, so the desk must be active
        // again before the focus is checked and the key is sent.
        session.reactivate();
        QCOMPARE(QApplication::focusWidget(), page.Button1);
        session.recorder.failure.clear();
        // Whatever the failed job recorded is dropped, so the comparison below sees the second job
        // alone. Clearing the failure text is enough to let it through, even though failingCall is
        // still set.
        session.recorder.calls.clear();
        session.pupil.key(Qt::Key(key));
        QCOMPARE(session.recorder.calls, certificatePage(u" "_s, u" "_s, u" "_s, u" "_s));
        QVERIFY(page.Button1->isHidden());
    }
};

MELVARO_TEST_MAIN(ResultTest)
#include "tst_result.moc"
