// SPDX-License-Identifier: GPL-3.0-or-later
#include "Certificate.h"

#include "exercises/ReadAloud.h"
#include "platform/Errors.h"
#include "platform/Printing.h"
#include "results/RunKeeper.h"
#include "screenkit/Desk.h"
#include "session/Rules.h"
#include "session/Session.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Printer device pixels, so the page spreads over the paper at the
// printer's own resolution; sizes are points.
constexpr int Left = 400;
const QString Face = u"arial"_s;

}

Certificate::Certificate(Desk& desk, Session& session, Screen& title, std::function<RunKeeper*()> keeper)
    : Screen(desk, {.background = clBtnFace})
    , desk(desk)
    , session(session)
    , title(title)
    , keeper(std::move(keeper))
{
    Label1 = addLabel({.left = 408, .top = 280, .caption = u"Dein Name bitte!"_s});
    Button1 = addButton(
        {.left = 336, .top = 392, .width = 145, .height = 65, .caption = u"drucken"_s, .tabOrder = 0});
    Edit1 = addEdit({.left = 296, .top = 312, .width = 345, .height = 21, .text = u" "_s, .tabOrder = 1});
    Button2 = addButton(
        {.left = 504, .top = 392, .width = 121, .height = 65, .caption = u"beenden"_s, .tabOrder = 2});

    nameField(*Edit1, *Label1);

    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    SpokenText = [this] { return ReadAloud::page({Label1->caption()}); };
    // The results keep the name as it is typed: a run left at the end of a
    // lesson still has it.
    Edit1->OnChange = [this] { this->session.nameTyped(Edit1->text()); };
}

// Every text goes to the page exactly as it stands. A failure ends the
// handler with "drucken" still there, so the pupil can try again. Where
// results are kept, the same page goes into the results folder as a PDF
// too; when printing failed, the pupil learns where it is once it has been
// written, after the printing system's error.
void Certificate::Button1Click()
{
    const QString name = Edit1->text();
    const QString date = DateToStr(QDate::currentDate());
    const RunKeeper* results = keeper();
    const bool keptAsPdf = results && results->keepsCertificates();
    if (const std::optional<QString> failure = print(name, date, keptAsPdf)) {
        desk.ShowError(*failure);
        keepPdf(name, date, [this](const QString& path) {
            desk.ShowMessage(u"Die Urkunde ist als PDF gespeichert:\n"_s + path);
        });
        return;
    }
    if (keptAsPdf)
        keepPdf(name, date, [](const QString&) {});
    session.end();
}

// The page did not go out: "drucken" comes back as a failure at the start
// leaves it, with the keyboard focus if it had it, so that Enter or Space
// press it again. The printing system's failure goes on to the handler's
// caller, unless the page is kept as a PDF: then it is returned, for the
// handler to tell before it says where the PDF is.
std::optional<QString> Certificate::print(const QString& name, const QString& date, bool keptAsPdf)
{
    const std::unique_ptr<Printer> printer = desk.services.defaultPrinter();
    const bool hadFocus = rememberedFocus() == Button1;
    const auto offerAgain = [&] {
        Button1->setVisible(true);
        if (hadFocus)
            desk.FocusButton(*Button1);
    };
    try {
        printer->beginJob();
        drawPage(*printer, name, date);
        Button1->setVisible(false);
        printer->endJob();
    } catch (const ScreenError& failure) {
        offerAgain();
        if (!keptAsPdf)
            throw;
        return failure.text();
    } catch (...) {
        offerAgain();
        throw;
    }
    return std::nullopt;
}

void Certificate::keepPdf(const QString& name, const QString& date, std::function<void(const QString&)> kept)
{
    keeper()->keepCertificate(
        name, date, [&](Printer& page) { drawPage(page, name, date); }, std::move(kept));
}

void Certificate::drawPage(Printer& printer, const QString& name, const QString& date)
{
    printer.setFont(Face, 16);
    printer.drawText(Left, 600, date);
    printer.drawText(Left, 900, name);
    printer.setFont(Face, 14);
    printer.drawText(Left, 1100, u"hat beim heutigen Übungsprogramm"_s);
    printer.setFont(Face, 20);
    // A teacher's set is named by its title.
    printer.drawText(Left, 1400, session.exercise().name());
    printer.setFont(Face, 14);
    printer.drawText(Left, 1700, u"für die richtige Beantwortung einer Frage:"_s);
    printer.setFont(Face, 18);
    // The figures as the result screen shows them: blanks until
    // "Ergebnis:" has been pressed.
    const std::optional<RunFigures> figures = session.shownFigures();
    const std::optional<QString> sentence = figures ? figures->gradeSentence() : std::nullopt;
    printer.drawText(Left, 2000, figures ? IntToStr(figures->secondsPerQuestion()) : u" "_s);
    printer.setFont(Face, 14);
    printer.drawText(Left, 2200, u"Sekunden benötigt."_s);
    printer.drawText(Left, 2500, sentence.value_or(u" "_s));
    // The name is read again for the foot of the page.
    printer.drawText(Left, 2800, Edit1->text());
}

void Certificate::startWith(const QString& name)
{
    Edit1->setText(name);
}

void Certificate::Button2Click()
{
    desk.CloseScreen(title);
}
