// SPDX-License-Identifier: GPL-3.0-or-later
// The system's default printer as Qt's print support sees it, in a module
// of its own (see Modules.h): only a run that prints loads it.
#pragma once

#include <QList>
#include <QPaintDevice>
#include <QString>
#include <memory>
#include <variant>

class PrintQueue {
public:
    virtual ~PrintQueue() = default;
    virtual QString name() const = 0;
    // A stopped or unreachable queue.
    virtual bool inError() const = 0;
    virtual QList<int> supportedResolutions() const = 0;
    // The page to paint on at the printer's high resolution, with its
    // device pixels at `resolution`; ending the painter hands the job to the
    // printer.
    virtual std::unique_ptr<QPaintDevice> open(int resolution) = 0;

    // The default printer, which the print module's entry point makes; a
    // null one where none is chosen; or why the module could not be loaded.
    static std::variant<std::unique_ptr<PrintQueue>, QString> systemDefault();
};
