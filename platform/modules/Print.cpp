// SPDX-License-Identifier: GPL-3.0-or-later
// The print module: PrintQueue through Qt's QPrinterInfo and QPrinter. Its
// one export is the entry point Modules.h names.
#include "platform/PrintQueue.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

class QtPrintQueue final : public PrintQueue {
public:
    explicit QtPrintQueue(const QPrinterInfo& info)
        : info(info)
    {
    }

    QString name() const override { return info.printerName(); }
    bool inError() const override { return info.state() == QPrinter::Error; }
    QList<int> supportedResolutions() const override { return info.supportedResolutions(); }

    std::unique_ptr<QPaintDevice> open(int resolution) override
    {
        auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer->setResolution(resolution);
        return printer;
    }

private:
    QPrinterInfo info;
};

}

extern "C" Q_DECL_EXPORT PrintQueue* melvaro2_module_entry()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // QPrinter on a null printer info silently picks the first queue.
    return info.isNull() ? nullptr : new QtPrintQueue(info);
}
