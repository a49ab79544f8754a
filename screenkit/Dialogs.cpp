// SPDX-License-Identifier: GPL-3.0-or-later
#include "Dialogs.h"

#include "platform/Runtime.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

QString errorBoxText(const QString& text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

QSize Dialogs::textSize(const QFont& font, const QString& text, int lineWidth)
{
    // Greedy breaking at the widest line breaks the text at the same words
    // again, so the label can be exactly as wide as its widest line.
    const QRect lines
        = QFontMetrics(font).boundingRect(QRect(0, 0, lineWidth, 1 << 20), Qt::TextWordWrap, text);
    return lines.size();
}

int Dialogs::captionWidth(const QString& caption, const QStyle& style)
{
    // The title bar holds the caption between the window menu and the close
    // button, each about as wide as the bar is high.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    return title.horizontalAdvance(caption) + 3 * style.pixelMetric(QStyle::PM_TitleBarHeight);
}

namespace {

// Both boxes are alerts to a screen reader, which then reads their text as
// soon as they come up.
class AlertBox : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }
};

QAccessibleInterface* alertAccessible(const QString&, QObject* object)
{
    if (auto* box = dynamic_cast<AlertBox*>(object))
        return new QAccessibleWidget(box, QAccessible::AlertMessage);
    return nullptr;
}

// Ctrl+C copies a box's caption and text, as the boxes of the platform the
// program first ran on do, so that a teacher can paste what a pupil saw.
void offerCopy(QDialog& box, const QString& text)
{
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box,
        [&box, text] { QGuiApplication::clipboard()->setText(box.windowTitle() + u'\n' + text); });
}

// A modal box: the text (with an icon when given) above one "OK" button, a
// dialog with only a close button in its title bar, centred on the display.
// Text, icon, margins and gaps are those of a 1024 x 768 display, scaled
// with the pages; the title bar is the window manager's and keeps its size.
void showBox(QWidget* parent, const QString& objectName, const QString& text, QStyle::StandardPixmap icon,
    const DesignArea& area)
{
    static const bool readable = (QAccessible::installFactory(alertAccessible), true);
    Q_UNUSED(readable);
    AlertBox box(parent);
    box.setObjectName(objectName);
    box.setWindowTitle(programTitle());
    box.setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setFont(area.toDisplay(box.font()));
    const QScreen* display = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect screen = display ? display->geometry() : QRect(QPoint(0, 0), DesignArea::Size);
    const QStyle& style = *box.style();

    auto* label = new QLabel(text, &box);
    label->setObjectName(u"BoxText"_s);
    box.setAccessibleDescription(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Half the design area's width: half the display's on a 1024 x 768 one.
    label->setFixedSize(Dialogs::textSize(box.font(), text, area.toDisplay(DesignArea::Size.width() / 2)));

    auto* row = new QHBoxLayout;
    if (icon != QStyle::SP_CustomBase) {
        auto* picture = new QLabel(&box);
        const int extent = area.toDisplay(style.pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box));
        picture->setPixmap(style.standardIcon(icon, nullptr, &box).pixmap(extent, extent));
        row->addWidget(picture, 0, Qt::AlignTop);
        row->addSpacing(area.toDisplay(style.pixelMetric(QStyle::PM_LayoutHorizontalSpacing)));
    }
    row->addWidget(label, 0, Qt::AlignTop);
    row->addStretch();

    // One button; Enter, Space, Escape and the close button all mean OK.
    auto* ok = new QPushButton(u"OK"_s, &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    box.ensurePolished(); // the style's margins, as the box will be shown
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(area.toDisplay(margins.left()), area.toDisplay(margins.top()),
        area.toDisplay(margins.right()), area.toDisplay(margins.bottom()));
    for (QBoxLayout* gaps : {static_cast<QBoxLayout*>(layout), static_cast<QBoxLayout*>(row)}) {
        if (gaps->spacing() > 0)
            gaps->setSpacing(area.toDisplay(gaps->spacing()));
    }
    const QSize fitting = layout->sizeHint();
    box.setFixedSize(
        std::max(fitting.width(), Dialogs::captionWidth(box.windowTitle(), style)), fitting.height());
    box.move(
        screen.x() + (screen.width() - box.width()) / 2, screen.y() + (screen.height() - box.height()) / 2);

    ok->setFocus();
    offerCopy(box, text);
    box.exec();
}

}

void Dialogs::message(QWidget* parent, const QString& text, const DesignArea& area)
{
    showBox(parent, u"MessageBox"_s, text, QStyle::SP_CustomBase, area);
}

void Dialogs::error(QWidget* parent, const QString& text, const DesignArea& area)
{
    showBox(parent, u"ErrorBox"_s, errorBoxText(text), QStyle::SP_MessageBoxCritical, area);
}
