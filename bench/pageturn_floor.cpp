// SPDX-License-Identifier: GPL-3.0-or-later
// The floor a page turn is compared with: a bare Qt program with two
// full-screen pages, the title screen's colour and the next one's, each with
// one button in the middle that shows the other page.
#include "FloorWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <functional>

namespace {

QWidget* page(QRgb colour, const QString& caption, const std::function<void()>& turn)
{
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    page->setPalette(palette);
    auto* button = new QPushButton(caption, page);
    QObject::connect(button, &QPushButton::clicked, turn);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(button, 0, Qt::AlignCenter);
    return page;
}

}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    auto* pages = new QStackedLayout(&window);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(page(TitleColour, QStringLiteral("Beginnen"), [pages] { pages->setCurrentIndex(1); }));
    pages->addWidget(page(NextPageColour, QStringLiteral("weiter"), [pages] { pages->setCurrentIndex(0); }));
    showFloorWindow(window);
    return QApplication::exec();
}
