// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the certificate for real: through the default queue of the tests'
// own CUPS server (tests/e2e/private_cups.py, started by CTest), a queue
// that writes PDF files (cups-pdf), then reads the page back with pdftotext.
#include "Helpers.h"
#include "Pupil.h"
#include "screenkit/Dialogs.h"
#include "screens/Certificate.h"
#include "screens/Result.h"
#include "screens/Title.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Compared with the server's default in initTestCase, and named again wherever a test stops the
// queue or lists its jobs.
const QString Queue = u"PDF"_s;
const QStringList AdminPaths {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s, u"/bin"_s};

// PATH comes first, then the admin directories, because tools such as cupsdisable often sit in an
// sbin directory that an ordinary user's PATH leaves out. The result is empty when neither search
// finds the program.
QString tool(const QString& name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty() ? QStandardPaths::findExecutable(name, AdminPaths) : found;
}

// Bare file names, sorted by name and read from disk on each call, so a polling caller sees new
// files and two lists compare directly. A missing directory gives an empty list.
QStringList pdfsIn(const QDir& dir)
{
    return dir.entryList({u"*.pdf"_s}, QDir::Files);
}

}

// The tests share one queue and one outbox directory. Each lists the PDFs before it acts and
// judges by what was added; those that stop or close the queue undo it through a scope guard, so a
// failed check cannot leave it shut for the next test.
class PrintCupsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void initTestCase()
    {
        // Only ever the tests' own server: the suite stops and starts its
        // queue, which must not happen to a printer of the machine.
        const QString server = qEnvironmentVariable("MELVARO_TEST_CUPS");
        // Both variables must agree: with MELVARO_TEST_CUPS=/tmp/x, CUPS_SERVER has to be
        // /tmp/x/cups.sock, since the CUPS tools take their server from it. A skip here skips the
        // whole suite.
        if (server.isEmpty() || qEnvironmentVariable("CUPS_SERVER") != server + u"/cups.sock"_s)
            QSKIP("needs the tests' own CUPS server: run it through ctest, which starts one");
        QVERIFY2(
            !tool(u"pdftotext"_s).isEmpty(), "pdftotext (poppler-utils) is needed to read the page back");
        QVERIFY2(runTool(tool(u"lpstat"_s), {u"-r"_s}).output.contains(u"is running"_s),
            "the tests' CUPS server does not answer");
        QCOMPARE(runTool(tool(u"lpstat"_s), {u"-d"_s}).output.trimmed(),
            u"system default destination: "_s + Queue);
    }

    void certificateComesOutOfTheQueue()
    {
        const QDir outbox(QDir::homePath() + u"/PDF"_s);
        const QStringList before = pdfsIn(outbox);

        Program program;
        Pupil pupil(program);
        pupil.start();
        // Comes back on the printed page as 6 seconds for one question.
        program.session.ElapsedSeconds = 300;
        program.desk.ShowScreen(*findScreen<Result>(program));
        pupil.click(findScreen<Result>(program)->Button1);
        pupil.click(findScreen<Result>(program)->Button2);
        Certificate& page = *findScreen<Certificate>(program);
        pupil.tab();
        pupil.type(u"Jörg Weiß"_s);
        // An empty list means that no message box came up. The button then hides, whereas it stays
        // visible after a refused print.
        QCOMPARE(pupil.answerBoxes([&] { pupil.click(page.Button1); }), QStringList());
        QVERIFY(page.Button1->isHidden());

        QString pdf;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                // While the job is still listed the PDF may be unfinished, so the outbox is looked
                // at only once the queue is empty.
                if (!runTool(tool(u"lpstat"_s), {u"-o"_s, Queue}).output.trimmed().isEmpty())
                    return false;
                QStringList added = pdfsIn(outbox);
                for (const QString& old : before)
                    added.removeAll(old);
                // Two new files would leave it open which one is the certificate, so the wait goes
                // on until it times out.
                if (added.size() != 1)
                    return false;
                pdf = outbox.filePath(added.front());
                return true;
            }(),
            30000);
        // Set up only once the path is known; it removes the file even when a comparison below
        // fails.
        const auto removePdf = qScopeGuard([&] { QFile::remove(pdf); });

        QStringList lines;
        // Blank lines and indentation are dropped, so this part checks wording and order only;
        // positions follow below.
        for (const QString& line :
            runTool(tool(u"pdftotext"_s), {u"-layout"_s, pdf, u"-"_s}).output.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines << line.trimmed();
        }
        const QStringList expected {
            DateToStr(QDate::currentDate()),
            u"Jörg Weiß"_s,
            u"hat beim heutigen Übungsprogramm"_s,
            u"Melvaro 2 intensiv"_s,
            u"für die richtige Beantwortung einer Frage:"_s,
            u"6"_s,
            u"Sekunden benötigt."_s,
            u"Das entspricht der Note zwei-drei"_s,
            u"Jörg Weiß"_s,
        };
        QCOMPARE(lines, expected);

        // Device pixels are the queue's own 300 dpi: line tops at the
        // printable area's edge (10 pt) plus y * 72 / 300 points, from two
        // to about nine and a third inches down, all starting at x = 400.
        const QString boxes = runTool(tool(u"pdftotext"_s), {u"-bbox"_s, pdf, u"-"_s}).output;
        const QRegularExpression word(u"<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\""_s);
        QList<QPointF> lineStarts;
        // Far enough above the page that the first word always opens a line.
        qreal lastTop = -100;
        for (auto match = word.globalMatch(boxes); match.hasNext();) {
            const auto found = match.next();
            const QPointF start(found.captured(1).toDouble(), found.captured(2).toDouble());
            // Words of one line have nearly equal tops, while the closest expected lines are 200
            // pixels, or 48 pt, apart. A step of more than 5 pt from the previous word therefore
            // means a new line.
            if (start.y() - lastTop > 5)
                lineStarts << start;
            lastTop = start.y();
        }
        const QList<int> tops {600, 900, 1100, 1400, 1700, 2000, 2200, 2500, 2800};
        // Equal sizes keep the index in the loop within both lists.
        QCOMPARE(lineStarts.size(), tops.size());
        for (qsizetype i = 0; i < tops.size(); ++i) {
            // The first line is expected at x = 10 + 96 = 106 pt and y = 10 + 144 = 154 pt, the
            // last at y = 10 + 672 = 682 pt.
            const QPointF expectedStart(10 + 400 * 72.0 / 300, 10 + tops[i] * 72.0 / 300);
            QVERIFY2(qAbs(lineStarts[i].x() - expectedStart.x()) < 3
                    && qAbs(lineStarts[i].y() - expectedStart.y()) < 3,
                qPrintable(u"line %1 starts at (%2, %3) pt, not (%4, %5)"_s.arg(i + 1)
                               .arg(lineStarts[i].x())
                               .arg(lineStarts[i].y())
                               .arg(expectedStart.x())
                               .arg(expectedStart.y())));
        }
    }

    void stoppedQueueIsInvalid()
    {
        const QDir outbox(QDir::homePath() + u"/PDF"_s);
        const QStringList before = pdfsIn(outbox);
        QCOMPARE(runTool(tool(u"cupsdisable"_s), {Queue}).exitCode, 0);
        const auto enable = qScopeGuard([] { runTool(tool(u"cupsenable"_s), {Queue}); });

        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(*findScreen<Certificate>(program));
        Certificate& page = *findScreen<Certificate>(program);
        QCOMPARE(
            pupil.answerBox([&] { pupil.click(page.Button1); }), u"Ausgewählter Drucker ist ungültig."_s);
        QVERIFY(page.Button1->isVisible());
        // A stopped queue still accepts jobs and holds them. One left here would print as soon as
        // the guard enables the queue again.
        QCOMPARE(runTool(tool(u"lpstat"_s), {u"-o"_s, Queue}).output.trimmed(), QString());
        QCOMPARE(pdfsIn(outbox), before);
    }

    // A queue that takes no jobs is found at the start like any other; the
    // refusal comes only when the page is handed over, and the pupil reads
    // it in CUPS's own words, as lp reports it.
    void refusalAtTheEndIsReportedInCupsOwnWords()
    {
        const QDir outbox(QDir::homePath() + u"/PDF"_s);
        const QStringList before = pdfsIn(outbox);
        QCOMPARE(runTool(tool(u"cupsreject"_s), {Queue}).exitCode, 0);
        const auto accept = qScopeGuard([] { runTool(tool(u"cupsaccept"_s), {Queue}); });
        QTemporaryFile document;
        QVERIFY(document.open());
        document.write("x\n");
        // lp opens the file by name in a process of its own, so the text must have left this
        // process's buffer.
        document.flush();
        const ToolOutput refused = runTool(tool(u"lp"_s), {u"-d"_s, Queue, document.fileName()});
        QVERIFY(refused.exitCode != 0);
        // Cuts the program name off the message, with or without a path: "/usr/bin/lp: text"
        // becomes "text".
        const QString cupsText = refused.output.trimmed().remove(QRegularExpression(u"^\\S*lp: "_s));
        QVERIFY(!cupsText.isEmpty());

        Program program;
        Pupil pupil(program);
        pupil.start();
        program.desk.ShowScreen(*findScreen<Certificate>(program));
        Certificate& page = *findScreen<Certificate>(program);
        // The expected text was taken from lp moments ago rather than written out here, so the
        // check does not hang on the wording of one CUPS release.
        QCOMPARE(pupil.answerBox([&] { pupil.click(page.Button1); }), errorBoxText(cupsText));
        QVERIFY(page.Button1->isVisible());
        QCOMPARE(runTool(tool(u"lpstat"_s), {u"-o"_s, Queue}).output.trimmed(), QString());
        QCOMPARE(pdfsIn(outbox), before);
    }
};

MELVARO_TEST_MAIN(PrintCupsTest)
#include "tst_print_cups.moc"
