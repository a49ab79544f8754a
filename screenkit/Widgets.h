// SPDX-License-Identifier: GPL-3.0-or-later
// The five widget kinds a screen is built from. Each is created by its
// screen from its layout row (see Screen.h), carries its events as plain callback
// members bound once by the screen, and runs them through the desk's
// dispatch() so that a failing handler ends only itself.
#pragma once

#include "platform/Fonts.h"

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class RunningTimer;
class Screen;

enum class TCursor { crDefault, crHandPoint, crDrag, crNoDrop };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TDragState { dsDragEnter, dsDragMove, dsDragLeave };

Qt::CursorShape cursorShape(TCursor cursor);

// A widget that a dragged widget can be dropped on. Without OnDragOver it
// never accepts; OnDragOver receives an accept flag preset to true. `source`
// is the dragged widget, a DragSource (dragSourceOf).
struct DropTarget {
    virtual ~DropTarget() = default;
    std::function<void(QWidget* source, QPoint pos, TDragState state, bool& accept)> OnDragOver;
    std::function<void(QWidget* source, QPoint pos)> OnDragDrop;
};

// A widget that can be dragged. A press on it runs OnMouseDown, where the
// screen starts the drag (Desk::BeginDrag); Enter on it when it holds the
// focus runs the same handler as a left press (Keyboard.h). Over a target
// that accepts, the pointer shows its dragCursor; when the drag ends,
// OnEndDrag names the target it was dropped on, or null.
class DragSource {
public:
    virtual ~DragSource() = default;
    QWidget& draggedWidget() const { return widget; }
    TCursor dragCursor() const { return pointer; }

    std::function<void(TMouseButton button)> OnMouseDown;
    std::function<void(QWidget* target)> OnEndDrag;

protected:
    DragSource(QWidget& widget, TCursor dragCursor)
        : widget(widget)
        , pointer(dragCursor)
    {
    }

private:
    QWidget& widget;
    TCursor pointer;
};

// The widget as a drag source, or null when it cannot be dragged.
DragSource* dragSourceOf(QWidget* widget);

// The frame that shows the keyboard's highlight, a held drag source and the
// gap it is over: solid, FrameWidth design pixels wide, FrameGap design
// pixels outside the widget so that it covers none of its letters, in a
// colour that stands out against every page and widget colour of the
// screens (at least 3:1).
struct FocusFrameStyle {
    static constexpr int FrameGap = 1;
    static constexpr int FrameWidth = 3;
    static QColor colour() { return Qt::black; }
};

// A widget laid out in pixels of the 1024 x 768 design area, on its screen.
// It stands where its desk's design area maps that layout, its text drawn
// in its design font at the same scale; the screen fits it again when the
// display changes.
class DesignPlaced {
public:
    virtual ~DesignPlaced() = default;
    QRect designGeometry() const { return design; }
    // Moves and sizes the widget in design pixels, where a page is laid out
    // by rule rather than by its table.
    void setDesignGeometry(QRect rect);
    // Sets the widget's geometry and font from the design rectangle and the
    // design font.
    virtual void fitToDesk();

    // The focus frame around the widget (FocusFrameStyle); a screen reader
    // hears of a newly marked widget as the focus.
    void setMarked(bool marked);
    bool marked() const { return isMarked; }
    // The same frame around a field or button that holds the keyboard focus
    // while the pupil works with the keys (Keyboard.h); screen readers hear
    // of the focus itself.
    void setKeyboardFocusShown(bool shown);
    bool keyboardFocusShown() const { return keyFocus; }
    // Where the frame stands on the screen while it is shown, else null.
    QRect focusFrameRect() const;

protected:
    DesignPlaced(QWidget& widget, Screen& screen, QRect design, QFont designFont);
    // Hiding the focused widget leaves the focus with its screen (Placed
    // calls this before every show or hide).
    void parkFocusBeforeHiding(bool visible);
    // The frame follows the widget as it moves, resizes, shows and hides.
    void followFrame();

    Screen& screen;
    QRect design;
    QFont designFont;

private:
    QWidget& widget;
    QPointer<QWidget> frame; // made at the first marking
    bool isMarked = false;
    bool keyFocus = false;
};

// The parent a widget of the screen is created with.
QWidget* pageOf(Screen& screen);

// A Qt widget of the kind QtWidget, created on a screen and placed by its
// design rectangle: the base of the four widget kinds, and the one place
// that shows and hides them.
template <typename QtWidget> class Placed : public QtWidget, public DesignPlaced {
public:
    void setVisible(bool visible) override
    {
        parkFocusBeforeHiding(visible);
        QtWidget::setVisible(visible);
        followFrame();
    }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        QtWidget::moveEvent(event);
        followFrame();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QtWidget::resizeEvent(event);
        followFrame();
    }

    // The screen, not QWidget::screen(), the display.
    using DesignPlaced::screen;

    // The Qt widget's own arguments come before its parent, the screen.
    template <typename... QtArguments>
    Placed(Screen& screen, QRect design, QFont designFont, QtArguments&&... arguments)
        : QtWidget(std::forward<QtArguments>(arguments)..., pageOf(screen))
        , DesignPlaced(*this, screen, design, std::move(designFont))
    {
    }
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

class TLabel : public Placed<QLabel>, public DropTarget {
public:
    TLabel(Screen& screen, const LabelSpec& layout);

    QString caption() const { return text(); }
    void setCaption(const QString& caption);
    // Sets the text in another font, where a page marks its words.
    void setFontSpec(const FontSpec& font);
    void setTop(int top);
    QColor colour() const { return fill; }
    void setColour(TColor colour);

    std::function<void()> OnClick;

    void fitToDesk() override;
    // Paints its text ahead of the label's first paint where that is slow
    // (large text).
    void prepareText();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    friend class Screen;
    struct TextPlace {
        QRect area;
        int flags;
    };
    TextPlace textPlace() const;
    void adjustToText();
    // Whether the text breaks into lines as laid out in design pixels.
    bool wrapsLines() const;
    // The width of the text on one line in the font, its spaces as wide as
    // the layout's where it gives them; scale: the font's to the design's.
    int lineWidth(const QFont& font, qreal scale) const;

    QColor fill;
    QColor textColour;
    bool autoSize;
    bool wordWrap;
    bool transparent;
    bool centreVertically;
    int lineHeight;
    int spaceWidth;
    bool leftPressed = false;
    PaintedText paintedText;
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

class TEdit : public Placed<QLineEdit>, public TabStop, public DragSource {
public:
    TEdit(Screen& screen, const EditSpec& layout);

    // A screen reader names the field by the label; a field no label names
    // is named by its text.
    void namedBy(TLabel& label);

    std::function<void()> OnExit;
    // The pupil changed the text: typed, deleted or pasted.
    std::function<void()> OnChange;
    // Enter in the field; nothing where a screen gives it no meaning.
    std::function<void()> OnReturn;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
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

class TButton : public Placed<QPushButton>, public TabStop {
public:
    TButton(Screen& screen, const ButtonSpec& layout);

    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
};

struct ImageSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString picture = {}; // resource path of an SVG drawing (screenkit/Picture.h)
    QString description = {}; // what the picture shows, for screen readers
    bool stretch = false;
};

class TImage : public Placed<QWidget> {
public:
    TImage(Screen& screen, const ImageSpec& layout);

    // A picture has no text: only its geometry follows the desk.
    void fitToDesk() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QString picture;
    bool stretch;
};

struct TimerSpec {
    int interval = 1000;
    bool enabled = false;
};

// Ticks come from the desk's timer supply, each a handler of its own.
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
