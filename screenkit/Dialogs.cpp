#include "Dialogs.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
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

}

QString errorBoxText(const QString& text)
{
    if (!text.isEmpty() && text.back().unicode() > u'.')
        return text + u'.';
    return text;
}

void Dialogs::message(QWidget* parent, const QString& text)
{
    QDialog box(parent);
    box.setObjectName(u"MessageBox"_s);
    box.setWindowTitle(programTitle());
    box.setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* label = new QLabel(text, &box);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    const QScreen* display = parent ? parent->screen() : nullptr;
    if (display)
        label->setMaximumWidth(display->geometry().width() / 2);

    // One button; Enter, Space, Escape and the close button all mean OK.
    auto* ok = new QPushButton(u"OK"_s, &box);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);

    auto* layout = new QVBoxLayout(&box);
    layout->addWidget(label);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ok->setFocus();
    offerCopy(box, text);
    box.exec();
}

void Dialogs::error(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, programTitle(), errorBoxText(text), QMessageBox::Ok, parent);
    box.setObjectName(u"ErrorBox"_s);
    box.setTextFormat(Qt::PlainText);
    offerCopy(box, box.text());
    box.exec();
}
