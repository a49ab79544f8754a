// SPDX-License-Identifier: GPL-3.0-or-later
// The five widget kinds a screen is built from. Each is created by its
// screen from its layout row (see Screen.h), carries its events as plain callback
// members bound once by the screen, and runs them through the desk's
// dispatch() so that a failing handler ends only itself.
#pragma once

#include "Fonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>

class RunningTimer;
class Screen;

enum class TCursor { crDefault, crHandPoint, crDrag, crNoDrop };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TDragState { dsDragEnter, dsDragMove, dsDragLeave };

Qt::CursorShape cursorShape(TCursor cursor);

// A widget that a dragged widget can be dropped on. Without OnDragOver it
// never accepts; OnDragOver receives an accept flag preset to true.
struct DropTarget {
    virtual ~DropTarget() = default;
    std::function<void(QWidget* source, QPoint pos, TDragState state, bool& accept)> OnDragOver;
    std::function<void(QWidget* source, QPoint pos)> OnDragDrop;
};

// A widget laid out in pixels of the 1024 x 768 design area. It stands
// where its desk's design area maps that layout, its text drawn at the
// same scale; the screen fits it again when the display changes.
class DesignPlaced {
public:
    virtual ~DesignPlaced() = default;
    QRect designGeometry() const { return design; }
    virtual void fitToDesk() = 0;

protected:
    QRect design;
};

// Fields and buttons: the widgets that take the keyboard focus, in TabOrder.
// Labels never take it.
struct TabStop {
    virtual ~TabStop() = default;
    int TabOrder = 0;
};

struct LabelSpec {
    int left = 0;
    int top = 0;
    int width = 0; // used when autoSize is off or wordWrap is on
    // The layout's height. With autoSize on the box is at least this high,
    // as the layouts' coloured bars were drawn (the substitute faces' lines
    // are a pixel or two lower); without a height the font's own line
    // height is used.
    int height = 0;
    QString caption = {};
    FontSpec font = {};
    std::optional<TColor> colour = {}; // fill; the screen's colour when not given
    bool transparent = false;
    bool autoSize = true;
    bool wordWrap = false;
    bool centreVertically = false;
    TCursor cursor = TCursor::crDefault;
    bool visible = true;
    // Where a layout sized a self-sizing label's blanks by their spaces, the
    // design pixels of one space: the substitute faces' spaces are fractions
    // of a pixel wider than those it was drawn with. 0 keeps the face's own.
    int spaceWidth = 0;
};

class TLabel : public QLabel, public DropTarget, public DesignPlaced {
public:
    TLabel(Screen& screen, const LabelSpec& layout);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    void setTop(int top);
    QColor colour() const { return fill; }
    void setColour(TColor colour);

    // The keyboard's highlight: a focus frame around the label, which a
    // screen reader hears of as the focus.
    void setMarked(bool marked);
    bool marked() const { return frame; }

    std::function<void()> OnClick;

    void fitToDesk() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    friend class Screen;
    void adjustToText();
    // Whether the text breaks into lines as laid out in design pixels.
    bool wrapsLines() const;
    // The width of the text on one line in the font, its spaces as wide as
    // the layout's where it gives them; scale: the font's to the design's.
    int lineWidth(const QFont& font, qreal scale) const;

    Screen& screen;
    QFont designFont;
    QColor fill;
    QColor textColour;
    bool autoSize;
    bool wordWrap;
    bool transparent;
    bool centreVertically;
    int lineHeight;
    int spaceWidth;
    bool leftPressed = false;
    bool frame = false;
};

struct EditSpec {
    int left = 0;
    int top = 0;
    int width = 121;
    int height = 21;
    QString text = {};
    FontSpec font = {};
    std::optional<TColor> colour = {}; // clWindow when not given
    bool readOnly = false;
    int tabOrder = 0;
    TCursor cursor = TCursor::crDefault;
    TCursor dragCursor = TCursor::crDrag;
    bool visible = true;
};

class TEdit : public QLineEdit, public TabStop, public DesignPlaced {
public:
    TEdit(Screen& screen, const EditSpec& layout);

    void setVisible(bool visible) override;
    void fitToDesk() override;
    TCursor dragCursor() const { return dragPointer; }
    // A screen reader names the field by the label; a field no label names
    // is named by its text.
    void namedBy(TLabel& label);

    std::function<void()> OnExit;
    std::function<void(TMouseButton button)> OnMouseDown;
    std::function<void(QWidget* target)> OnEndDrag;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    Screen& screen;
    QFont designFont;
    TCursor dragPointer;
    bool labelled = false;
};

struct ButtonSpec {
    int left = 0;
    int top = 0;
    int width = 75;
    int height = 25;
    QString caption = {};
    FontSpec font = {};
    int tabOrder = 0;
    bool visible = true;
};

class TButton : public QPushButton, public TabStop, public DesignPlaced {
public:
    TButton(Screen& screen, const ButtonSpec& layout);

    void setVisible(bool visible) override;
    void fitToDesk() override;

    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    Screen& screen;
    QFont designFont;
};

struct ImageSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString picture = {}; // resource path of an SVG drawing
    QString description = {}; // what the picture shows, for screen readers
    bool stretch = false;
};

class TImage : public QWidget, public DesignPlaced {
public:
    TImage(Screen& screen, const ImageSpec& layout);

    void fitToDesk() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    Screen& screen;
    QString picture;
    bool stretch;
};

struct TimerSpec {
    int interval = 1000;
    bool enabled = false;
};

// Ticks come from the platform's timer supply, each a handler of its own.
class TTimer {
public:
    TTimer(Screen& screen, const TimerSpec& layout);
    ~TTimer();

    bool enabled() const { return on; }
    // Turning on a timer that is on keeps its rhythm. Fails with the
    // platform's error when no timer can be had; it then counts as on.
    void setEnabled(bool enabled);
    int interval() const { return period; }

    std::function<void()> OnTimer;

private:
    Screen& screen;
    int period;
    std::unique_ptr<RunningTimer> running;
    bool on = false;
};
