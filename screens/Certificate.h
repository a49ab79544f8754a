// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "screenkit/Screen.h"

#include <functional>
#include <optional>

class Desk;
class Printer;
class RunKeeper;
class Session;

// The certificate screen: the pupil types a name and prints one page with
// the date, the name, the seconds per question and the grade sentence of
// the result screen; "drucken" goes once the page has gone to the printer.
// It knows the run by its session, the program's end by the title screen,
// and where the page is kept as a PDF by the run's keeper of results, none
// unless results are kept.
class Certificate : public Screen {
public:
    Certificate(Desk& desk, Session& session, Screen& title, std::function<RunKeeper*()> keeper);

    TLabel* Label1;
    TButton* Button1;
    TEdit* Edit1; // the pupil's name
    TButton* Button2;

    void Button1Click();
    void Button2Click();
    // The name asked before the run: the field starts with it instead of
    // its single space.
    void startWith(const QString& name);

private:
    // One try at printing the page; the failure to tell when it failed and
    // the page is kept as a PDF.
    std::optional<QString> print(const QString& name, const QString& date, bool keptAsPdf);
    // The page as a PDF in the results folder; `kept` hears where.
    void keepPdf(const QString& name, const QString& date, std::function<void(const QString&)> kept);
    // The nine lines of the printed page.
    void drawPage(Printer& printer, const QString& name, const QString& date);

    Desk& desk;
    Session& session;
    Screen& title;
    std::function<RunKeeper*()> keeper;
};
