#include "Printing.h"

#include "Errors.h"
#include "Fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

// Device pixels are the printer's own: the layout of a page assumes the
// printer's resolution, not Qt's 1200 dpi high-resolution pipeline.
constexpr int FallbackResolution = 600;

int ownResolution(const QPrinterInfo& info)
{
    const QList<int> resolutions = info.supportedResolutions();
    return resolutions.size() == 1 ? resolutions.front() : FallbackResolution;
}

class QtPrinter final : public Printer {
public:
    void beginJob() override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // QPrinter on a null printer info silently picks the first queue.
        if (info.isNull())
            throw ScreenError(u"Zur Zeit ist kein Standard-Drucker gewählt"_s);
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setResolution(ownResolution(info));
        if (printer->printerState() == QPrinter::Error || !painter.begin(printer.get()))
            throw ScreenError(u"Ausgewählter Drucker ist ungültig"_s);
    }

    void setFont(const QString& face, int points) override
    {
        QFont font = Fonts::resolve({.face = face, .height = -10});
        font.setPointSize(points);
        painter.setFont(font);
    }

    void drawText(int x, int y, const QString& text) override
    {
        const QFontMetricsF metrics(painter.font(), printer.get());
        painter.drawText(QPointF(x, y + metrics.ascent()), text);
    }

    void endJob() override { painter.end(); }

private:
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
};

class RecordingPrinter final : public Printer {
public:
    explicit RecordingPrinter(PrintRecorder& recorder)
        : recorder(recorder)
    {
    }
    void beginJob() override
    {
        if (!recorder.failure.isEmpty())
            throw ScreenError(recorder.failure);
        recorder.calls.push_back({PrintRecorder::Call::BeginJob});
    }
    void setFont(const QString& face, int points) override
    {
        recorder.calls.push_back({PrintRecorder::Call::SetFont, face, points});
    }
    void drawText(int x, int y, const QString& text) override
    {
        recorder.calls.push_back({PrintRecorder::Call::DrawText, text, x, y});
    }
    void endJob() override { recorder.calls.push_back({PrintRecorder::Call::EndJob}); }

private:
    PrintRecorder& recorder;
};

}

std::unique_ptr<Printer> systemDefaultPrinter()
{
    return std::make_unique<QtPrinter>();
}

std::unique_ptr<Printer> PrintRecorder::printer()
{
    return std::make_unique<RecordingPrinter>(*this);
}
