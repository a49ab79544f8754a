#include "Dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

QString programTitle()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

namespace {

// Ctrl+C copies a box's caption and text, as the boxes of the platform the
// program first ran on do, so that a teacher can paste what a pupil saw.
void offerCopy(QDialog& box, const QString& text)
{
    auto* copy = new QShortcut(QKeySequence::Copy, &box);
    QObject::connect(copy, &QShortcut::activated, &box,
        [&box, text] { QGuiApplication::clipboard()->setText(box.windowTitle() + u'\n' + text); });
}

// Text, margins, gaps and the error sign grow with the pages.
void scaleBox(QDialog& box, const DesignArea& area)
{
    if (area.unscaled())
        return;
    box.setFont(area.toDisplay(box.font()));
    if (QLayout* layout = box.layout()) {
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(area.toDisplay(margins.left()), area.toDisplay(margins.top()),
            area.toDisplay(margins.right()), area.toDisplay(margins.bottom()));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setHorizontalSpacing(area.toDisplay(grid->horizontalSpacing()));
            grid->setVerticalSpacing(area.toDisplay(grid->verticalSpacing()));
        } else {
            layout->setSpacing(area.toDisplay(layout->spacing()));
        }
    }
    for (QPushButton* button : box.findChildren<QPushButton*>()) {
        button->setMinimumSize(
            area.toDisplay(button->minimumWidth()), area.toDisplay(button->minimumHeight()));
    }
}

}

QString errorBoxText(const QString& text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

void Dialogs::message(QWidget* parent, const QString& text, const DesignArea& area)
{
    QDialog box(parent);
    box.setObjectName(u"MessageBox"_s);
    box.setWindowTitle(programTitle());
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(text, &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Lines break at half the width of the design area, as on a 1024 x 768 display.
    label->setMaximumWidth(area.toDisplay(DesignArea::Size.width() / 2));

    // One button; Enter, Space, Escape and the close button all mean OK.
    auto* ok = new QPushButton(u"OK"_s, &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    scaleBox(box, area);
    ok->setFocus();
    offerCopy(box, text);
    box.exec();
}

void Dialogs::error(QWidget* parent, const QString& text, const DesignArea& area)
{
    QMessageBox box(QMessageBox::Critical, programTitle(), errorBoxText(text), QMessageBox::Ok, parent);
    box.setObjectName(u"ErrorBox"_s);
    box.setTextFormat(Qt::PlainText);
    scaleBox(box, area);
    // The sign keeps its meaning for screen readers; only its picture grows.
    if (!area.unscaled()) {
        if (auto* sign = box.findChild<QLabel*>(u"qt_msgboxex_icon_label"_s)) {
            const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
            const QIcon icon = box.style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, &box);
            sign->setPixmap(icon.pixmap(QSize(size, size) * area.scale(), box.devicePixelRatio()));
        }
    }
    offerCopy(box, box.text());
    box.exec();
}
