// The modal message box and the error box, both captioned with the
// program title.
#pragma once

#include <QString>

class QWidget;

// The program file's name without extension, every letter after the first
// in lower case.
QString programTitle();

// The error box text: a full stop is appended when the last character's
// code is above that of the full stop.
QString errorBoxText(const QString& text);

namespace Dialogs {
void message(QWidget* parent, const QString& text);
void error(QWidget* parent, const QString& text);
}
