// The modal message box and the error box, both captioned with the
// program title.
#pragma once

#include <QSize>
#include <QString>

class QFont;
class QStyle;
class QWidget;

// The program file's name without extension, every letter after the first
// in lower case.
QString programTitle();

// The error box text: a full stop is appended when the last character's
// code is above that of the full stop.
QString errorBoxText(const QString& text);

// Both boxes are dialogs with only a close button in the title bar, centred
// on the display, and wide enough for their caption. Their text is broken
// into lines at half the display's width: a shorter text stands on one line.
namespace Dialogs {
void message(QWidget* parent, const QString& text);
void error(QWidget* parent, const QString& text);

// The size of a box's text, its lines no wider than half the display.
QSize textSize(const QFont& font, const QString& text, int displayWidth);
// The narrowest box whose title bar shows the caption in full.
int captionWidth(const QString& caption, const QStyle& style);
}
