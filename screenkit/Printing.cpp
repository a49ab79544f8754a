#include "Printing.h"

#include "Errors.h"
#include "Fonts.h"

#include <QFontMetricsF>
#include <QLibrary>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

#if MELVARO_HAVE_CUPS
#include <cups/cups.h>
#endif

using namespace Qt::Literals::StringLiterals;

namespace {

const QString NoDefaultPrinter = u"Zur Zeit ist kein Standard-Drucker gewählt"_s;
const QString InvalidPrinter = u"Ausgewählter Drucker ist ungültig"_s;

// Used when the printer names no resolution of its own.
constexpr int FallbackResolution = 600;

#if MELVARO_HAVE_CUPS
// The one place that asks CUPS directly: Qt's public API lists the
// resolutions a queue supports but not which one is its default (for a
// PPD queue the PPD's DefaultResolution, which CUPS publishes as
// printer-resolution-default). The library is loaded only when a
// certificate is printed: linked at start-up it would bring some twenty
// libraries with it and slow every start of the program.
struct CupsLibrary {
    decltype(&cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&cupsCopyDestInfo) copyDestInfo = nullptr;
    decltype(&cupsFindDestDefault) findDestDefault = nullptr;
    decltype(&ippGetResolution) getResolution = nullptr;
    decltype(&cupsFreeDestInfo) freeDestInfo = nullptr;
    decltype(&cupsFreeDests) freeDests = nullptr;
    decltype(&cupsLastError) lastError = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;

    static const CupsLibrary* load()
    {
        static const std::optional<CupsLibrary> loaded = []() -> std::optional<CupsLibrary> {
            QLibrary library(u"cups"_s, 2);
            if (!library.load())
                return std::nullopt;
            const auto resolve = [&library](auto& function, const char* name) {
                function
                    = reinterpret_cast<std::remove_reference_t<decltype(function)>>(library.resolve(name));
                return function != nullptr;
            };
            CupsLibrary cups;
            const bool complete = resolve(cups.getNamedDest, "cupsGetNamedDest")
                && resolve(cups.copyDestInfo, "cupsCopyDestInfo")
                && resolve(cups.findDestDefault, "cupsFindDestDefault")
                && resolve(cups.getResolution, "ippGetResolution")
                && resolve(cups.freeDestInfo, "cupsFreeDestInfo") && resolve(cups.freeDests, "cupsFreeDests")
                && resolve(cups.lastError, "cupsLastError")
                && resolve(cups.lastErrorString, "cupsLastErrorString");
            return complete ? std::optional(cups) : std::nullopt;
        }();
        return loaded ? &*loaded : nullptr;
    }
};

std::optional<int> cupsDefaultResolution(const QString& printerName)
{
    const CupsLibrary* cups = CupsLibrary::load();
    if (!cups)
        return std::nullopt;
    // Qt names a CUPS instance "queue/instance".
    const QStringList parts = printerName.split(u'/');
    const QByteArray queue = parts.front().toLocal8Bit();
    const QByteArray instance = parts.size() > 1 ? parts.at(1).toLocal8Bit() : QByteArray();
    cups_dest_t* dest = cups->getNamedDest(
        CUPS_HTTP_DEFAULT, queue.constData(), instance.isEmpty() ? nullptr : instance.constData());
    if (!dest)
        return std::nullopt;
    std::optional<int> resolution;
    if (cups_dinfo_t* info = cups->copyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
        if (ipp_attribute_t* attribute
            = cups->findDestDefault(CUPS_HTTP_DEFAULT, dest, info, "printer-resolution")) {
            int vertical = 0;
            ipp_res_t units = IPP_RES_PER_INCH;
            const int horizontal = cups->getResolution(attribute, 0, &vertical, &units);
            if (horizontal > 0)
                resolution = units == IPP_RES_PER_CM ? qRound(horizontal * 2.54) : horizontal;
        }
        cups->freeDestInfo(info);
    }
    cups->freeDests(1, dest);
    return resolution;
}
#endif

// What the printing system last reported of a failure, in its own words.
// CUPS keeps its last error until a later call replaces it, so a job's
// failure is an error report that differs from the one before the job.
struct SystemReport {
    bool failure = false;
    QString text;
    bool operator==(const SystemReport&) const = default;

    static SystemReport now()
    {
#if MELVARO_HAVE_CUPS
        if (const CupsLibrary* cups = CupsLibrary::load()) {
            const ipp_status_t status = cups->lastError();
            const char* text = cups->lastErrorString();
            return {
                status > IPP_STATUS_OK_EVENTS_COMPLETE, text ? QString::fromUtf8(text).trimmed() : QString()};
        }
#endif
        return {};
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
int ownResolution(const QPrinterInfo& info)
{
#if MELVARO_HAVE_CUPS
    if (const std::optional<int> resolution = cupsDefaultResolution(info.printerName()))
        return *resolution;
#endif
    const QList<int> resolutions = info.supportedResolutions();
    return resolutions.size() == 1 ? resolutions.front() : FallbackResolution;
}

// Qt's CUPS engine cannot abort a document once its painter is open
// (QPrinter::abort() does nothing there, and ending the painter submits the
// job), so the page is kept until endJob and painted in one go: a job that
// fails or is dropped before then never reaches the printer.
class QtPrinter final : public Printer {
public:
    void beginJob() override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // QPrinter on a null printer info silently picks the first queue.
        if (info.isNull())
            throw ScreenError(NoDefaultPrinter);
        // A stopped or unreachable queue reports an error state.
        if (info.state() == QPrinter::Error)
            throw ScreenError(InvalidPrinter);
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setResolution(ownResolution(info));
        page.clear();
    }

    void setFont(const QString& face, int points) override
    {
        font = Fonts::resolve({.face = face});
        font.setPointSize(points);
    }

    void drawText(int x, int y, const QString& text) override { page.push_back({font, x, y, text}); }

    void endJob() override
    {
        const SystemReport before = SystemReport::now();
        QPainter painter;
        if (!painter.begin(printer.get()))
            throw ScreenError(failureText(before));
        for (const Line& line : page) {
            painter.setFont(line.font);
            // The point is the top-left of the character cell, Qt draws
            // from the baseline.
            const QFontMetricsF metrics(line.font, printer.get());
            painter.drawText(QPointF(line.x, line.y + metrics.ascent()), line.text);
        }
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

    struct Line {
        QFont font;
        int x;
        int y;
        QString text;
    };

    std::unique_ptr<QPrinter> printer;
    QFont font = Fonts::resolve({});
    std::vector<Line> page;
};

class RecordingPrinter final : public Printer {
public:
    explicit RecordingPrinter(PrintRecorder& recorder)
        : recorder(recorder)
    {
    }
    ~RecordingPrinter() override
    {
        if (started)
            recorder.calls.push_back({PrintRecorder::Call::Abort});
    }
    void beginJob() override
    {
        record({PrintRecorder::Call::BeginJob});
        started = true;
    }
    void setFont(const QString& face, int points) override
    {
        record({PrintRecorder::Call::SetFont, face, points});
    }
    void drawText(int x, int y, const QString& text) override
    {
        record({PrintRecorder::Call::DrawText, text, x, y});
    }
    void endJob() override
    {
        record({PrintRecorder::Call::EndJob});
        started = false;
    }

private:
    void record(const PrintRecorder::Call& call)
    {
        if (!recorder.failure.isEmpty() && recorder.failingCall == call.kind)
            throw ScreenError(recorder.failure);
        recorder.calls.push_back(call);
        if (recorder.observer)
            recorder.observer(call);
    }

    PrintRecorder& recorder;
    bool started = false;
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
