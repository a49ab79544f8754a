// SPDX-License-Identifier: GPL-3.0-or-later
// Printing on the system's default printer: start a job, set the font,
// draw texts at device points, end the job. Positions are the printer's
// own device pixels from the top-left of the printable area, with the
// top-left of the text's first character cell at the point; font sizes are
// points, so the text has the same size on every printer.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Printer {
public:
    // A job that was started and not ended is aborted: nothing of it comes
    // out, so a failure halfway through leaves no half page.
    virtual ~Printer() = default;
    // Fails with a ScreenError before anything is printed: no default
    // printer, or a printer that cannot be opened.
    virtual void beginJob() = 0;
    virtual void setFont(const QString& face, int points) = 0;
    virtual void drawText(int x, int y, const QString& text) = 0;
    // Hands the page to the printer. A failure is reported in the printing
    // system's own words where it gives any.
    virtual void endJob() = 0;
};

class QIODevice;

// The system's default printer through Qt's print support.
std::unique_ptr<Printer> systemDefaultPrinter();

// The same page as a PDF on A4 paper, written to `out` by endJob, laid out
// as on a printer of 300 dots per inch with the margins Qt gives a printer
// (the resolution the page's positions were chosen for).
std::unique_ptr<Printer> pdfPrinter(QIODevice& out);

class QPageLayout;
class QPainter;

// The page and resolution pdfPrinter lays its page out on.
QPageLayout pdfPageLayout();
int pdfResolution();

// The same page drawn onto a page of a PDF being written (a set's
// preview): endJob asks `newPage` for a painter on a new page laid out as
// pdfPageLayout() at pdfResolution() and paints the lines with it.
std::unique_ptr<Printer> pagePrinter(std::function<QPainter&()> newPage);
