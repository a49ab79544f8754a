// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrintRecorder.h"

#include "platform/Errors.h"

namespace {

// Turns printer calls into entries of the recorder's list through record(), which can throw
// instead, while the destructor notes a job left open as Abort. The recorder is held by reference
// and must outlive the printer.
class RecordingPrinter final : public Printer {
public:
    explicit RecordingPrinter(PrintRecorder& recorder)
        : recorder(recorder)
    {
    }
    ~RecordingPrinter() override
    {
        // Bypasses record(), since a throw from a destructor would end the program; the observer
        // does not hear of it.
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
        // A failing EndJob throws before this, so the destructor still adds Abort.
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

std::unique_ptr<Printer> PrintRecorder::printer()
{
    return std::make_unique<RecordingPrinter>(*this);
}
