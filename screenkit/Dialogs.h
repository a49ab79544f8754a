// SPDX-License-Identifier: GPL-3.0-or-later
// The modal message box and the error box, both captioned with the
// program title.
#pragma once

#include "DesignArea.h"

#include <QSize>
#include <QString>

class QFont;
class QStyle;
class QWidget;

// The error box text: a full stop is appended when the last character's
// code is above that of the full stop.
QString errorBoxText(const QString& text);

// Both boxes are dialogs with only a close button in the title bar, centred
// on the display, and wide enough for their caption. They are drawn at the
// scale of the design area, as beside the pages on a 1024 x 768 display:
// their text is broken into lines at half the design area's width, so a
// shorter text stands on one line.
namespace Dialogs {
void message(QWidget* parent, const QString& text, const DesignArea& area = {});
void error(QWidget* parent, const QString& text, const DesignArea& area = {});

// The size of a box's text, its lines no wider than lineWidth.
QSize textSize(const QFont& font, const QString& text, int lineWidth);
// The narrowest box whose title bar shows the caption in full.
int captionWidth(const QString& caption, const QStyle& style);
}
