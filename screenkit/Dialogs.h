// The modal message box and the error box, both captioned with the
// program title.
#pragma once

#include "DesignArea.h"

#include <QString>

class QWidget;

// The program file's name without extension, every letter after the first
// in lower case.
QString programTitle();

// The error box text: a full stop is appended when the last character's
// code is above that of the full stop.
QString errorBoxText(const QString& text);

// Both boxes are drawn at the scale of the design area, so that they look
// as on a 1024 x 768 display beside the pages; they stand centred on them.
namespace Dialogs {
void message(QWidget* parent, const QString& text, const DesignArea& area = {});
void error(QWidget* parent, const QString& text, const DesignArea& area = {});
}
