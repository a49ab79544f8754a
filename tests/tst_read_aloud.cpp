// SPDX-License-Identifier: GPL-3.0-or-later
// Every page read aloud on request, with real parts in a room of the
// suite's own (SoundRoom): where it is on, each page has its speaker button
// at the top right corner, over nothing of the page and last in TAB order,
// and the button and F9 speak into the sink for as long as the page's text
// takes; a close request ends what is spoken, on the dictation page too.
// Where it is off, no page has the button and nothing loads the speech
// module. A policy's Nachteilsausgleich for a real account's group turns
// it on for that account alone.
#include "Helpers.h"
#include "Pupil.h"
#include "Road.h"
#include "SoundRoom.h"
#include "app/Options.h"
#include "exercises/ReadAloud.h"
#include "exercises/SetFormat.h"
#include "platform/Speech.h"
#include "screens/CheckpointA.h"
#include "screens/DictationPage.h"
#include "screens/Instructions.h"
#include "screens/Practice.h"
#include "screens/Result.h"
#include "screens/StageA.h"
#include "screens/StageB.h"
#include "screens/StageD.h"
#include "screens/Title.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The speaker button stands in the page's top right corner and covers no
// other widget the page shows now; it is the page's last TAB stop.
bool speakerInItsCorner(Screen& screen, const QString& name)
{
    const TButton* speaker = screen.speakerButton();
    if (!speaker)
        return failStep(name + u": no speaker button"_s);
    if (!speaker->isVisible() || speaker->accessibleName() != u"vorlesen"_s)
        return failStep(name + u": the speaker button is hidden or not named „vorlesen“"_s);
    const QRect corner = speaker->geometry();
    if (corner.right() >= screen.width() || screen.width() - corner.right() > 12 || corner.top() > 12)
        return failStep(name + u": the speaker button is not in the top right corner"_s);
    screen.measureLabels();
    for (QWidget* widget : screen.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget != speaker && widget->isVisible() && widget->geometry().intersects(corner))
            return failStep(u"%1: the speaker button covers %2 (%3)"_s.arg(
                name, QString::fromLatin1(widget->metaObject()->className()), widget->accessibleName()));
    }
    const std::vector<QWidget*> stops = screen.tabStops();
    if (stops.empty() || stops.back() != speaker)
        return failStep(name + u": the speaker button is not the last TAB stop"_s);
    return true;
}

struct Heard {
    double seconds = 0; // from the first loud sample to the last
    QString failure = {};
};

// Records the sink while `action` starts speech and until the desk's voice
// has finished.
Heard listen(SoundRoom& room, Desk& desk, const std::function<void()>& action)
{
    Heard heard;
    if (!room.startRecording())
        return {0, u"parec does not record"_s};
    action();
    if (!QTest::qWaitFor([&] { return desk.speech().busy(); }, 2000))
        heard.failure = u"nothing was said"_s;
    else if (!QTest::qWaitFor([&] { return !desk.speech().busy(); }, 60000))
        heard.failure = u"the voice never ended"_s;
    QTest::qWait(300); // what the sink still holds after the end
    heard.seconds = SoundRoom::soundSeconds(room.stopRecording());
    return heard;
}

// Speech under way into the sink, then a close request: how much sound
// the sink played in the 1.5 s after it, once its tail of 0.3 s had gone.
Heard closedWhileSpeaking(SoundRoom& room, Road& road, const std::function<void()>& action)
{
    Heard heard;
    QTest::qWait(500); // quiet first
    if (!room.startRecording())
        return {0, u"parec does not record"_s};
    room.listenFromNow();
    action();
    if (!QTest::qWaitFor([&] { return room.heardAfterMs() >= 0; }, 20000))
        heard.failure = u"nothing was heard"_s;
    QTest::qWait(400);
    road.pupil.closeRequest();
    if (road.program.desk.speech().busy())
        heard.failure = u"still speaking after the close request"_s;
    QTest::qWait(300);
    room.stopRecording();
    if (!room.startRecording())
        return {0, u"parec does not record"_s};
    QTest::qWait(1500);
    heard.seconds = SoundRoom::soundSeconds(room.stopRecording());
    return heard;
}

// A set with Teil A and a dictation of one long sentence: its page comes
// after Stage A's checkpoint.
ExerciseSet dictationSet()
{
    SetFormat::Read read
        = SetFormat::parse("Titel: Diktat\n"
                           "Teil A:\n"
                           "Ich glaube, *dass/das* es regnet.\n"
                           "Punkte zum Weiterkommen: 1\n"
                           "Diktat:\n"
                           "Wir fahren morgen mit dem Fahrrad zur Schule und dann nach Hause.\n"
                           "Punkte zum Weiterkommen: 1\n");
    return read.errors.empty() ? read.set : ExerciseSet {};
}

const QString Group = u"melvaro-vorlesen"_s;
const QString Ria = u"melvaro-ria"_s; // in the group
const QString Ole = u"melvaro-ole"_s; // not

}

class ReadAloudTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        room = std::make_unique<SoundRoom>();
        QVERIFY2(room->ready(), qPrintable(room->failure));
    }
    void cleanupTestCase() { room.reset(); }
    void cleanup() { expectNothingLeftBehind(); }

    // First, before any test loads the module: without the setting no page
    // has a speaker button, F9 says nothing on any page, and the module
    // stays unmapped.
    void offNoPageHasTheButton()
    {
        {
            Road road;
            QVERIFY(road.pupil.start());
            const auto pressF9 = [&] {
                road.pupil.key(Qt::Key_F9);
                return road.program.desk.screenOnTop();
            };
            QCOMPARE(pressF9(), findScreen<Title>(road.program));
            QVERIFY(road.throughIntroduction());
            QCOMPARE(pressF9(), findScreen<StageA>(road.program));
            QVERIFY(road.stageA(0));
            QCOMPARE(pressF9(), findScreen<StageB>(road.program));
            QVERIFY(road.stageB(0));
            QVERIFY(road.stageC(0));
            pressF9();
            QVERIFY(road.stageD(0));
            QCOMPARE(pressF9(), findScreen<Result>(road.program));
            int screens = 0;
            for (QObject* child : road.program.desk.children()) {
                if (const auto* screen = dynamic_cast<const Screen*>(child)) {
                    ++screens;
                    QVERIFY(!screen->speakerButton());
                }
            }
            QVERIFY(screens >= 13);
        }
        QVERIFY2(mappedLibraries(u"melvaro2-speech"_s).isEmpty(),
            qPrintable(mappedLibraries(u"melvaro2-speech"_s).join(u' ')));
    }

    // The program's own start opens the voice just after the title's first
    // paint, not before it, so that it is ready before the first press.
    void theVoiceOpensJustAfterTheFirstPaint()
    {
        ManualTimers clock;
        Program program(clock.services(), Building::titleFirst, {.readAloud = true});
        QVERIFY(findScreen<Title>(program)->speakerButton());
        QVERIFY(mappedLibraries(u"melvaro2-speech"_s).isEmpty());
        Pupil pupil(program);
        QVERIFY(pupil.start());
        QTRY_VERIFY(!mappedLibraries(u"melvaro2-speech"_s).isEmpty());
    }

    // On the whole road each page has its button in the corner, the
    // module is mapped from the start, and a press on the button keeps the
    // focus where it is: a Stage D field stays unanswered and its prompt is
    // what is read.
    void everyPageHasTheButtonInItsCorner_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("800 x 600") << QSize(800, 600);
    }
    void everyPageHasTheButtonInItsCorner()
    {
        QFETCH(QSize, display);
        Road road({}, Building::allFirst, {.readAloud = true});
        QVERIFY(!mappedLibraries(u"melvaro2-speech"_s).isEmpty());
        QVERIFY(road.pupil.start());
        Program& program = road.program;
        program.desk.setGeometry(QRect(QPoint(0, 0), display));
        const QByteArray shots = qgetenv("MELVARO_READ_ALOUD_SHOTS");
        const auto onTop = [&](const QString& name) {
            Screen* top = program.desk.screenOnTop();
            if (top && !shots.isEmpty())
                program.desk.grab().save(u"%1/%2-%3.png"_s.arg(QString::fromLocal8Bit(shots), name)
                                             .arg(display.width())
                                             .replace(u' ', u'-'));
            return top && speakerInItsCorner(*top, name);
        };
        QVERIFY(onTop(u"title"_s));
        road.pupil.click(findScreen<Title>(program)->Button1);
        QVERIFY(onTop(u"instructions"_s));
        road.pupil.click(findScreen<Instructions>(program)->Button1);
        QVERIFY(onTop(u"practice"_s));
        road.pupil.click(findScreen<Practice>(program)->Button1);
        QVERIFY(road.expectOnTop(findScreen<StageA>(program)));
        QVERIFY(onTop(u"stage A"_s));
        QVERIFY(road.stageA(0));
        QVERIFY(onTop(u"stage B"_s));
        QVERIFY(road.stageB(0));
        QVERIFY(onTop(u"stage C"_s));
        QVERIFY(road.stageC(0));
        StageD& stageD = *findScreen<StageD>(program);
        QVERIFY(onTop(u"stage D"_s));
        QCOMPARE(QApplication::focusWidget(), stageD.Edit1);
        road.pupil.click(stageD.speakerButton());
        QCOMPARE(QApplication::focusWidget(), stageD.Edit1);
        QVERIFY(!stageD.Edit1->isReadOnly());
        QVERIFY2(stageD.SpokenText().contains(u"aber richtig! "_s + stageD.Label18->caption().simplified()),
            qPrintable(stageD.SpokenText()));
        program.desk.speech().stop();
        QVERIFY(road.stageD(0));
        QVERIFY(onTop(u"result"_s));
        Result& result = *findScreen<Result>(program);
        road.pupil.click(result.Button1);
        QVERIFY(onTop(u"result with its figures"_s));
        QVERIFY2(result.SpokenText().contains(
                     u"So lange hast du gebraucht: %1 Sekunden"_s.arg(result.TotalSeconds)),
            qPrintable(result.SpokenText()));
        road.pupil.click(result.Button2);
        QVERIFY(onTop(u"certificate"_s));
        program.desk.speech().stop();
    }

    // The pages read what they show: Stage A its sentence with the gap
    // and its options from the top down, Stage B a placed tile as placed.
    void thePagesReadWhatTheyShow()
    {
        Road road({}, Building::allFirst, {.readAloud = true});
        QVERIFY(road.pupil.start());
        QVERIFY(road.throughIntroduction());
        StageA& stageA = *findScreen<StageA>(road.program);
        std::vector<TLabel*> options {stageA.Label3, stageA.Label4, stageA.Label5, stageA.Label6};
        std::ranges::sort(options, {}, [](const TLabel* label) { return label->y(); });
        QStringList spelled;
        for (const TLabel* option : options)
            spelled << ReadAloud::spelled(option->caption());
        QCOMPARE(stageA.SpokenText(),
            u"Lücke jeder Schultag so langweilig verläuft, ist schrecklich. Zur Wahl: "_s
                + spelled.mid(0, 3).join(u"; "_s) + u" oder "_s + spelled[3] + u'.');
        QVERIFY(road.stageA(0));
        StageB& stageB = *findScreen<StageB>(road.program);
        road.pupil.drag(stageB.Edit4, stageB.Label30);
        QVERIFY2(
            stageB.SpokenText().startsWith(u"Ziehe die richtigen Wörter in die Lücken! Ich kann Lücke gut "
                                           u"Englisch. Sie verlies ihn bereits kurz vor Weihnachten."_s),
            qPrintable(stageB.SpokenText()));
    }

    // A press of the button and F9 speak into the sink, for about as long
    // as the page's text takes: the title's two lines, Stage A's sentence
    // with its four spelled options much longer.
    void theButtonAndF9Speak()
    {
        Road road({}, Building::allFirst, {.readAloud = true});
        QVERIFY(road.pupil.start());
        Desk& desk = road.program.desk;
        const Heard title
            = listen(*room, desk, [&] { road.pupil.click(desk.screenOnTop()->speakerButton()); });
        QVERIFY2(title.failure.isEmpty(), qPrintable(title.failure));
        const Heard again = listen(*room, desk, [&] { road.pupil.key(Qt::Key_F9); });
        QVERIFY2(again.failure.isEmpty(), qPrintable(again.failure));
        QVERIFY(road.throughIntroduction());
        const Heard stageA = listen(*room, desk, [&] { road.pupil.key(Qt::Key_F9); });
        QVERIFY2(stageA.failure.isEmpty(), qPrintable(stageA.failure));
        qInfo(
            "sound: title %.2f s (F9 %.2f s), stage A %.2f s", title.seconds, again.seconds, stageA.seconds);
        // "Melvaro 2. Neue Konzeption der Brenvik." takes espeak-ng about 2 s.
        QVERIFY2(title.seconds > 1.0 && title.seconds < 5.0, qPrintable(QString::number(title.seconds)));
        QVERIFY2(qAbs(again.seconds - title.seconds) < 0.5, qPrintable(QString::number(again.seconds)));
        QVERIFY2(stageA.seconds > 2 * title.seconds && stageA.seconds < 40.0,
            qPrintable(QString::number(stageA.seconds)));
    }

    // On the dictation page the speaker button reads the task line and
    // which sentence is up, the field keeping the focus; F9 still plays the
    // sentence. Its checkpoint has the button too.
    void theDictationPageReadsItsPage()
    {
        Road road({}, Building::allFirst, {.set = dictationSet(), .readAloud = true});
        QVERIFY(road.pupil.start());
        Desk& desk = road.program.desk;
        road.pupil.click(findScreen<Title>(road.program)->Button1);
        road.pupil.click(findScreen<Instructions>(road.program)->Button1);
        road.pupil.click(findScreen<StageA>(road.program)->Label3);
        road.pupil.click(findScreen<CheckpointA>(road.program)->Button1);
        DictationPage& page = *findScreen<DictationPage>(road.program);
        QVERIFY(road.expectOnTop(&page));
        QVERIFY(speakerInItsCorner(page, u"dictation page"_s));
        QCOMPARE(page.SpokenText(), u"Hör genau zu und schreib den Satz auf! Satz 1 von 1."_s);
        desk.speech().stop(); // the sentence as it came up
        const int plays = page.plays();
        const Heard read = listen(*room, desk, [&] { road.pupil.click(page.speakerButton()); });
        QVERIFY2(read.failure.isEmpty(), qPrintable(read.failure));
        QVERIFY2(read.seconds > 1.5 && read.seconds < 8.0, qPrintable(QString::number(read.seconds)));
        QCOMPARE(QApplication::focusWidget(), page.Edit1);
        QCOMPARE(page.plays(), plays);
        const Heard sentence = listen(*room, desk, [&] { road.pupil.key(Qt::Key_F9); });
        QVERIFY2(sentence.failure.isEmpty(), qPrintable(sentence.failure));
        QCOMPARE(page.plays(), plays + 1);
        QVERIFY(road.pupil.type(u"Wir fahren morgen mit dem Fahrrad zur Schule und dann nach Hause."_s));
        road.pupil.key(Qt::Key_Return);
        QVERIFY(speakerInItsCorner(page, u"dictation page, checked"_s));
        if (const QByteArray shots = qgetenv("MELVARO_READ_ALOUD_SHOTS"); !shots.isEmpty())
            desk.grab().save(QString::fromLocal8Bit(shots) + u"/dictation-checked.png"_s);
        road.pupil.click(page.Button1);
        Screen* checkpoint = desk.screenOnTop();
        QVERIFY(checkpoint != &page);
        QVERIFY(speakerInItsCorner(*checkpoint, u"dictation checkpoint"_s));
    }

    // A close request ends what is being said at once: a page read aloud,
    // and the dictation's sentence (which speaks without the setting too).
    void aCloseRequestEndsTheSpeech_data()
    {
        QTest::addColumn<bool>("readAloud");
        QTest::newRow("stage B read aloud") << true;
        QTest::newRow("the dictation's sentence") << false;
    }
    void aCloseRequestEndsTheSpeech()
    {
        QFETCH(bool, readAloud);
        const ExerciseSet set = dictationSet();
        QVERIFY(set.dictation);
        Road road({}, Building::allFirst,
            {.set = readAloud ? std::optional<ExerciseSet>() : set, .readAloud = readAloud});
        QVERIFY(road.pupil.start());
        const auto closed
            = [&](const std::function<void()>& speak) { return closedWhileSpeaking(*room, road, speak); };
        Heard heard;
        if (readAloud) {
            QVERIFY(road.throughIntroduction());
            QVERIFY(road.stageA(0));
            heard = closed([&] { road.pupil.key(Qt::Key_F9); });
        } else {
            road.pupil.click(findScreen<Title>(road.program)->Button1);
            road.pupil.click(findScreen<Instructions>(road.program)->Button1);
            road.pupil.click(findScreen<StageA>(road.program)->Label3);
            road.pupil.click(findScreen<CheckpointA>(road.program)->Button1);
            DictationPage& page = *findScreen<DictationPage>(road.program);
            QVERIFY(road.expectOnTop(&page));
            road.program.desk.speech().stop();
            heard = closed([&] { road.pupil.click(page.Button3); });
        }
        QVERIFY2(heard.failure.isEmpty(), qPrintable(heard.failure));
        // Stage B's lines take half a minute, the slow sentence five seconds.
        QCOMPARE(heard.seconds, 0.0);
    }

    // Where no voice can speak, a press is answered by a box that says why,
    // and the page goes on.
    void withoutAVoiceABoxSaysSo()
    {
        ManualTimers clock;
        Services services = clock.services();
        services.openSpeech
            = [] { return Speech::silent(u"Auf diesem Rechner gibt es keine deutsche Stimme."_s); };
        Program program(services, Building::allFirst, {.readAloud = true});
        Pupil pupil(program);
        QVERIFY(pupil.start());
        Title& title = *findScreen<Title>(program);
        QCOMPARE(pupil.answerBox([&] { pupil.click(title.speakerButton()); }),
            u"Diese Seite kann nicht vorgelesen werden. Auf diesem Rechner gibt es keine deutsche Stimme."_s);
        QCOMPARE(program.desk.screenOnTop(), &title);
        pupil.click(title.Button1);
        QCOMPARE(program.desk.screenOnTop(), findScreen<Instructions>(program));
    }

    // A policy gives reading aloud to a group: the account in it gets the
    // speaker buttons, the account beside it not.
    void theGroupsAccommodationGivesReadingAloud()
    {
        if (::geteuid() != 0)
            QSKIP("makes accounts and a group of the machine's: needs root");
        if (runTool(u"getent"_s, {u"group"_s, Group}).exitCode != 0)
            QCOMPARE(runTool(u"groupadd"_s, {Group}).exitCode, 0);
        for (const QString& name : {Ria, Ole}) {
            if (runTool(u"id"_s, {u"-u"_s, name}).exitCode != 0)
                QCOMPARE(runTool(u"useradd"_s, {u"-M"_s, u"-s"_s, u"/usr/sbin/nologin"_s, name}).exitCode, 0);
        }
        QCOMPARE(runTool(u"usermod"_s, {u"-a"_s, u"-G"_s, Group, Ria}).exitCode, 0);
        runTool(u"gpasswd"_s, {u"-d"_s, Ole, Group}); // fails where Ole is not in it
        QTemporaryDir scratch;
        System::SettingsLocations locations;
        locations.policyFile = scratch.filePath(u"richtlinien.conf"_s);
        QFile policy(locations.policyFile);
        QVERIFY(policy.open(QIODevice::WriteOnly));
        policy.write("[nachteilsausgleich-lesen]\ngruppen=" + Group.toUtf8() + "\nvorlesen=an\n");
        policy.close();
        for (const auto& [login, reads] : {std::pair {Ria, true}, std::pair {Ole, false}}) {
            const Options options
                = readOptions({u"Melvaro2"_s}, locations, [&] { return System::accountNamed(login); });
            QCOMPARE(options.readsPagesAloud(), reads);
            QVERIFY(!options.readAloud);
            Road road({}, Building::allFirst, {.readAloud = options.readsPagesAloud()});
            QVERIFY(road.pupil.start());
            QCOMPARE(road.program.desk.screenOnTop()->speakerButton() != nullptr, reads);
        }
    }

private:
    std::unique_ptr<SoundRoom> room;
};

MELVARO_TEST_MAIN(ReadAloudTest)
#include "tst_read_aloud.moc"
