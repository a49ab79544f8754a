// SPDX-License-Identifier: GPL-3.0-or-later
#include "Printing.h"

#include "Errors.h"
#include "Fonts.h"
#include "PrintQueue.h"
#include "Runtime.h"
#include "System.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NoDefaultPrinter = u"Zur Zeit ist kein Standard-Drucker gewählt"_s;
const QString InvalidPrinter = u"Ausgewählter Drucker ist ungültig"_s;
const QString NoPrintModule = u"Drucken ist nicht möglich, denn ein Teil des Programms fehlt (%1)"_s;

// Used when the printer names no resolution of its own.
constexpr int FallbackResolution = 600;
// What a PDF copy of a page assumes, and the margin Qt gives a printer's
// printable area, so the copy looks as the page on an ordinary printer.
constexpr int PdfResolution = 300;
constexpr qreal PrinterMarginPoints = 10;

struct Line {
    QFont font;
    int x;
    int y;
    QString text;
};

// The point is the top-left of the character cell, Qt draws from the
// baseline.
void paintPage(QPainter& painter, QPaintDevice& device, const std::vector<Line>& page)
{
    for (const Line& line : page) {
        painter.setFont(line.font);
        const QFontMetricsF metrics(line.font, &device);
        painter.drawText(QPointF(line.x, line.y + metrics.ascent()), line.text);
    }
}

// Keeps the page's lines until endJob draws them in one go.
class PageRecorder : public Printer {
public:
    void setFont(const QString& face, int points) override
    {
        font = Fonts::resolve({.face = face});
        font.setPointSize(points);
    }

    void drawText(int x, int y, const QString& text) override { page.push_back({font, x, y, text}); }

protected:
    QFont font = Fonts::resolve({});
    std::vector<Line> page;
};

// What the printing system last reported of a failure, in its own words.
// CUPS keeps its last error until a later call replaces it, so a job's
// failure is an error report that differs from the one before the job.
struct SystemReport {
    bool failure = false;
    QString text;
    bool operator==(const SystemReport&) const = default;

    static SystemReport now()
    {
        const System::PrintingReport report = System::lastPrintingReport();
        return {report.failure, report.text};
    }

    // The system's text for a failure reported since `before`, if any.
    static QString failureSince(const SystemReport& before)
    {
        const SystemReport report = now();
        return report.failure && !report.text.isEmpty() && report != before ? report.text : QString();
    }
};

// Device pixels are the printer's own: a page laid out in device pixels
// assumes the printer's resolution, not the 1200 dpi of Qt's
// high-resolution pipeline, at which the lines would crowd together.
int ownResolution(const PrintQueue& queue)
{
    if (const std::optional<int> resolution = System::printerResolution(queue.name()))
        return *resolution;
    const QList<int> resolutions = queue.supportedResolutions();
    return resolutions.size() == 1 ? resolutions.front() : FallbackResolution;
}

// Qt's CUPS engine cannot abort a document once its painter is open
// (QPrinter::abort() does nothing there, and ending the painter submits the
// job), so the page is kept until endJob and painted in one go: a job that
// fails or is dropped before then never reaches the printer.
class QtPrinter final : public PageRecorder {
public:
    void beginJob() override
    {
        std::variant<std::unique_ptr<PrintQueue>, QString> found = PrintQueue::systemDefault();
        // An installation without its print module cannot print, and says
        // which file it misses.
        if (const QString* missing = std::get_if<QString>(&found))
            throw ScreenError(NoPrintModule.arg(*missing));
        const std::unique_ptr<PrintQueue> queue = std::move(std::get<std::unique_ptr<PrintQueue>>(found));
        if (!queue)
            throw ScreenError(NoDefaultPrinter);
        if (queue->inError())
            throw ScreenError(InvalidPrinter);
        printer = queue->open(ownResolution(*queue));
        page.clear();
    }

    void endJob() override
    {
        const SystemReport before = SystemReport::now();
        QPainter painter;
        if (!painter.begin(printer.get()))
            throw ScreenError(failureText(before));
        paintPage(painter, *printer, page);
        // Qt's CUPS engine does not pass on a queue's refusal of the
        // finished document, but CUPS keeps it as its last error.
        const bool ended = painter.end();
        page.clear();
        if (!ended || !SystemReport::failureSince(before).isEmpty())
            throw ScreenError(failureText(before));
    }

private:
    static QString failureText(const SystemReport& before)
    {
        const QString text = SystemReport::failureSince(before);
        return text.isEmpty() ? InvalidPrinter : text;
    }

    std::unique_ptr<QPaintDevice> printer;
};

class PdfPrinter final : public PageRecorder {
public:
    explicit PdfPrinter(QIODevice& out)
        : out(out)
    {
    }

    void beginJob() override { page.clear(); }

    void endJob() override
    {
        QPdfWriter writer(&out);
        writer.setResolution(PdfResolution);
        writer.setPageLayout(pdfPageLayout());
        writer.setCreator(programTitle());
        QPainter painter;
        if (!painter.begin(&writer))
            throw ScreenError(InvalidPrinter);
        paintPage(painter, writer, page);
        page.clear();
        if (!painter.end())
            throw ScreenError(InvalidPrinter);
    }

private:
    QIODevice& out;
};

class PagePrinter final : public PageRecorder {
public:
    explicit PagePrinter(std::function<QPainter&()> newPage)
        : newPage(std::move(newPage))
    {
    }

    void beginJob() override { page.clear(); }

    void endJob() override
    {
        QPainter& painter = newPage();
        painter.save();
        paintPage(painter, *painter.device(), page);
        painter.restore();
        page.clear();
    }

private:
    std::function<QPainter&()> newPage;
};

}

QPageLayout pdfPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(PrinterMarginPoints, PrinterMarginPoints, PrinterMarginPoints, PrinterMarginPoints),
        QPageLayout::Point);
}

int pdfResolution()
{
    return PdfResolution;
}

std::unique_ptr<Printer> pagePrinter(std::function<QPainter&()> newPage)
{
    return std::make_unique<PagePrinter>(std::move(newPage));
}

std::unique_ptr<Printer> systemDefaultPrinter()
{
    return std::make_unique<QtPrinter>();
}

std::unique_ptr<Printer> pdfPrinter(QIODevice& out)
{
    return std::make_unique<PdfPrinter>(out);
}
