// SPDX-License-Identifier: GPL-3.0-or-later
#include "Widgets.h"

#include "Desk.h"
#include "Picture.h"
#include "Screen.h"
#include "platform/Errors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFocusFrame>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Qt::CursorShape cursorShape(TCursor cursor)
{
    switch (cursor) {
    case TCursor::crHandPoint:
        return Qt::PointingHandCursor;
    case TCursor::crDrag:
        return Qt::DragMoveCursor;
    case TCursor::crNoDrop:
        return Qt::ForbiddenCursor;
    case TCursor::crDefault:
        break;
    }
    return Qt::ArrowCursor;
}

namespace {

void applyTextColour(QWidget& widget, const FontSpec& wanted, QPalette::ColorRole textRole)
{
    QPalette palette = widget.palette();
    palette.setColor(textRole, Colour(wanted.colour));
    widget.setPalette(palette);
}

std::optional<TMouseButton> mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return TMouseButton::mbLeft;
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return std::nullopt;
    }
}

// Some substitute faces report an ascent that ends below the accents of
// capitals (Wine's Tahoma by 2 to 6 pixels), where the platform's line
// height includes them. A label keeps that room above its text, or the dots
// of "Ä", "Ö" and "Ü" would be cut off at its top edge.
int accentRoom(const QFontMetrics& metrics)
{
    return std::max(0, -metrics.boundingRect(u"ÄÖÜ"_s).top() - metrics.ascent());
}

// A ring drawn over the screen around a marked widget. A QFocusFrame, so
// that screen readers pass over it as they pass over Qt's own focus frames
// and it never takes the mouse; its place and look are ours.
class FocusRing : public QFocusFrame {
public:
    explicit FocusRing(QWidget* page)
        : QFocusFrame(page)
    {
    }

    // Around `inner` (the widget's rectangle on the page), in display
    // pixels; with `within`, over the widget's own edge instead.
    void surround(const QRect& inner, qreal scale, bool within)
    {
        gap = std::max(1, qRound(FocusFrameStyle::FrameGap * scale));
        width = std::max(2, qRound(FocusFrameStyle::FrameWidth * scale));
        const int out = within ? 0 : gap + width;
        setGeometry(inner.adjusted(-out, -out, out, out));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect outer = rect();
        const QRect inner = outer.adjusted(width, width, -width, -width);
        const QColor colour = FocusFrameStyle::colour();
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), width), colour);
        painter.fillRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), width), colour);
        painter.fillRect(QRect(outer.left(), inner.top(), width, inner.height()), colour);
        painter.fillRect(QRect(inner.right() + 1, inner.top(), width, inner.height()), colour);
    }

private:
    int gap = 1;
    int width = 2;
};

}

DragSource* dragSourceOf(QWidget* widget)
{
    return dynamic_cast<DragSource*>(widget);
}

QWidget* pageOf(Screen& screen)
{
    return &screen;
}

DesignPlaced::DesignPlaced(QWidget& widget, Screen& screen, QRect design, QFont designFont)
    : screen(screen)
    , design(design)
    , designFont(std::move(designFont))
    , widget(widget)
{
}

void DesignPlaced::setKeyboardFocusShown(bool shown)
{
    if (shown == keyFocus)
        return;
    keyFocus = shown;
    if (shown && !frame)
        frame = new FocusRing(pageOf(screen));
    followFrame();
}

void DesignPlaced::setMarked(bool marked)
{
    if (marked == isMarked)
        return;
    isMarked = marked;
    if (marked && !frame)
        frame = new FocusRing(pageOf(screen));
    followFrame();
    // A tile that is held has no state of its own to a screen reader.
    if (dragSourceOf(&widget))
        widget.setAccessibleDescription(marked ? u"aufgenommen"_s : QString());
    if (marked) {
        QAccessibleEvent focus(&widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    QAccessible::State changed;
    changed.focused = true;
    QAccessibleStateChangeEvent state(&widget, changed);
    QAccessible::updateAccessibility(&state);
}

QRect DesignPlaced::focusFrameRect() const
{
    return frame && frame->isVisibleTo(frame->parentWidget()) ? frame->geometry() : QRect();
}

void DesignPlaced::followFrame()
{
    if (!frame)
        return;
    if (!(isMarked || keyFocus) || widget.isHidden()) {
        frame->hide();
        return;
    }
    // The keyboard's focus on a field or button that its neighbours crowd
    // (a prompt just before a field) is framed over the widget's own edge,
    // where it covers none of their letters.
    const qreal scale = screen.desk.designArea().scale();
    const auto* ring = static_cast<FocusRing*>(frame.data());
    bool crowded = false;
    if (!isMarked) {
        const int out = std::max(1, qRound(FocusFrameStyle::FrameGap * scale))
            + std::max(2, qRound(FocusFrameStyle::FrameWidth * scale));
        const QRect around = widget.geometry().adjusted(-out, -out, out, out);
        for (QObject* child : pageOf(screen)->children()) {
            auto* other = qobject_cast<QWidget*>(child);
            if (other && other != &widget && other != ring && !other->isHidden()
                && dynamic_cast<DesignPlaced*>(other) && other->geometry().intersects(around)) {
                crowded = true;
                break;
            }
        }
    }
    static_cast<FocusRing*>(frame.data())->surround(widget.geometry(), scale, crowded);
    // Right above the widget: what the page lays over the widget covers its
    // frame as well. A sentence's next words may begin over the end of a
    // wide blank gap, and the frame must not run through their letters.
    const QObjectList& stacked = pageOf(screen)->children();
    const auto above = std::find_if(std::find(stacked.begin(), stacked.end(), &widget), stacked.end(),
        [&](QObject* child) { return child != &widget && child != frame && child->isWidgetType(); });
    if (above == stacked.end())
        frame->raise();
    else
        frame->stackUnder(static_cast<QWidget*>(*above));
    frame->show();
}

void DesignPlaced::setDesignGeometry(QRect rect)
{
    design = rect;
    fitToDesk();
}

void DesignPlaced::fitToDesk()
{
    const DesignArea& area = screen.desk.designArea();
    widget.setFont(area.toDisplay(designFont));
    widget.setGeometry(area.toDisplay(design));
}

// Qt would otherwise hand the focus to some widget of another page. The
// window's own focus widget counts, also while another program is in
// front: on return Qt would otherwise pick the next widget of its own, on
// any page.
void DesignPlaced::parkFocusBeforeHiding(bool visible)
{
    if (!visible && widget.window()->focusWidget() == &widget)
        screen.setFocus(Qt::OtherFocusReason);
}

TLabel::TLabel(Screen& screen, const LabelSpec& layout)
    : Placed(screen, QRect(layout.left, layout.top, layout.width, layout.height), Fonts::resolve(layout.font))
    , fill(layout.colour ? Colour(*layout.colour) : screen.background())
    , textColour(Colour(layout.font.colour))
    , autoSize(layout.autoSize)
    , wordWrap(layout.wordWrap)
    , transparent(layout.transparent)
    , centreVertically(layout.centreVertically)
    , lineHeight(layout.height)
    , spaceWidth(layout.spaceWidth)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
    fitToDesk();
    if (layout.cursor != TCursor::crDefault)
        setCursor(cursorShape(layout.cursor));
    setCaption(layout.caption);
    setVisible(layout.visible);
}

void TLabel::setCaption(const QString& caption)
{
    setText(caption);
    adjustToText();
    update();
}

void TLabel::setFontSpec(const FontSpec& font)
{
    designFont = Fonts::resolve(font);
    textColour = Colour(font.colour);
    fitToDesk();
    adjustToText();
    update();
}

void TLabel::setTop(int top)
{
    design.moveTop(top);
    fitToDesk();
}

void TLabel::setColour(TColor colour)
{
    fill = Colour(colour);
    update();
}

void TLabel::adjustToText()
{
    if (!autoSize || !screen.labelsMeasured())
        return;
    // Measured in design pixels with the layout's own font, so that the
    // label is as large as on a 1024 x 768 display, whatever the display.
    const QFontMetrics metrics(designFont);
    const int room = accentRoom(metrics);
    const int height = std::max(lineHeight, room + metrics.height());
    if (wordWrap) {
        const int width = design.width();
        const QRect lines = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text());
        design.setSize({width, std::max(room + lines.height(), height)});
    } else {
        design.setSize({lineWidth(designFont, 1.0), height});
    }
    fitToDesk();
}

int TLabel::lineWidth(const QFont& font, qreal scale) const
{
    if (spaceWidth == 0)
        return QFontMetrics(font).horizontalAdvance(text());
    const QFontMetricsF metrics(font);
    const qreal narrower = metrics.horizontalAdvance(u' ') - spaceWidth * scale;
    return qRound(metrics.horizontalAdvance(text()) - text().count(u' ') * narrower);
}

bool TLabel::wrapsLines() const
{
    return wordWrap && QFontMetrics(designFont).horizontalAdvance(text()) > design.width();
}

void TLabel::fitToDesk()
{
    const DesignArea& area = screen.desk.designArea();
    setFont(area.toDisplay(designFont));
    QRect placed = area.toDisplay(design);
    // The scaled text is as wide as the scaled layout within a per cent or
    // so; a self-sizing label keeps all of it, and a line stays one line.
    if (autoSize && screen.labelsMeasured() && !area.unscaled() && !wrapsLines()) {
        const QFontMetrics metrics(font());
        placed.setWidth(std::max(placed.width(), lineWidth(font(), area.scale())));
        placed.setHeight(std::max(placed.height(), accentRoom(metrics) + metrics.height()));
    }
    setGeometry(placed);
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent)
        painter.fillRect(rect(), fill);
    painter.setPen(textColour);
    painter.setFont(font());
    const TextPlace place = textPlace();
    paintedText.draw(painter, rect(), place.area, place.flags, text());
}

// The widget clips at its edges; drawText would clip at the text area,
// cutting off the accents in the room above it whenever a glyph reaches
// past the advance of the text.
TLabel::TextPlace TLabel::textPlace() const
{
    const int flags = Qt::AlignLeft | (centreVertically ? Qt::AlignVCenter : Qt::AlignTop)
        | (wrapsLines() ? Qt::TextWordWrap : Qt::TextSingleLine) | Qt::TextDontClip;
    const QRect area = centreVertically ? rect() : rect().adjusted(0, accentRoom(QFontMetrics(font())), 0, 0);
    return {area, flags};
}

void TLabel::prepareText()
{
    const TextPlace place = textPlace();
    paintedText.prepare(font(), textColour, rect(), place.area, place.flags, text());
}

void TLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        leftPressed = true;
}

void TLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool click = leftPressed && rect().contains(event->position().toPoint());
    leftPressed = false;
    if (click)
        screen.desk.dispatch(OnClick);
}

void TLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no click.
    event->accept();
    leftPressed = false;
}

TEdit::TEdit(Screen& screen, const EditSpec& layout)
    : Placed(screen, QRect(layout.left, layout.top, layout.width, layout.height), Fonts::resolve(layout.font))
    , DragSource(*this, layout.dragCursor)
{
    TabOrder = layout.tabOrder;
    applyTextColour(*this, layout.font, QPalette::Text);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Colour(layout.colour.value_or(clWindow)));
    setPalette(palette);
    fitToDesk();
    setText(layout.text);
    setReadOnly(layout.readOnly);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    if (layout.cursor != TCursor::crDefault)
        setCursor(cursorShape(layout.cursor));
    setAccessibleName(layout.text.trimmed());
    connect(this, &QLineEdit::textChanged, this, [this](const QString& now) {
        if (!labelled)
            setAccessibleName(now.trimmed());
    });
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (OnChange)
            this->screen.desk.dispatch(OnChange);
    });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (OnReturn)
            this->screen.desk.dispatch(OnReturn);
    });
    setVisible(layout.visible);
}

void TEdit::namedBy(TLabel& label)
{
    labelled = true;
    setAccessibleName({});
    label.setBuddy(this);
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    const auto button = mouseButton(event->button());
    // Only the left button places the caret; the middle one must not paste.
    if (button == TMouseButton::mbLeft)
        QLineEdit::mousePressEvent(event);
    event->accept();
    if (button && OnMouseDown)
        screen.desk.dispatch([this, button] { OnMouseDown(*button); });
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        QLineEdit::mouseReleaseEvent(event);
    event->accept();
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The platform reports the second press of a double click as a press.
    mousePressEvent(event);
}

TButton::TButton(Screen& screen, const ButtonSpec& layout)
    : Placed(screen, QRect(layout.left, layout.top, layout.width, layout.height), Fonts::resolve(layout.font),
        layout.caption)
{
    TabOrder = layout.tabOrder;
    applyTextColour(*this, layout.font, QPalette::ButtonText);
    fitToDesk();
    setAutoDefault(false);
    // Qt would give the focus on a press of any button; mousePressEvent
    // takes it on the left one only.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, [this] { this->screen.desk.dispatch(OnClick); });
    setVisible(layout.visible);
}

void TButton::mousePressEvent(QMouseEvent* event)
{
    // A left press takes the focus before the button goes down, so the exit
    // of the field that held it runs first. A right or middle press leaves
    // the focus where it is and runs no exit.
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    QPushButton::mousePressEvent(event);
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TImage::TImage(Screen& screen, const ImageSpec& layout)
    : Placed(screen, QRect(layout.left, layout.top, layout.width, layout.height), QFont())
    , picture(layout.picture)
    , stretch(layout.stretch)
{
    fitToDesk();
    setAccessibleName(layout.description);
    setAccessibleDescription(layout.description);
}

void TImage::fitToDesk()
{
    setGeometry(screen.desk.designArea().toDisplay(design));
}

void TImage::paintEvent(QPaintEvent*)
{
    const VectorPicture drawing(picture);
    QPainter painter(this);
    // Drawn from the vectors at the display's size, never an enlarged bitmap.
    if (stretch)
        drawing.render(painter, QRectF(rect()));
    else
        drawing.render(
            painter, QRectF(QPointF(0, 0), drawing.defaultSize() * screen.desk.designArea().scale()));
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

TTimer::TTimer(Screen& screen, const TimerSpec& layout)
    : screen(screen)
    , period(layout.interval)
{
    setEnabled(layout.enabled);
}

TTimer::~TTimer() = default;

void TTimer::setEnabled(bool enabled)
{
    if (enabled == on)
        return;
    on = enabled;
    if (!enabled) {
        running.reset();
        return;
    }
    const TimerSupply& supply = screen.desk.services.startTimer;
    if (supply)
        running = supply(std::chrono::milliseconds(period), [this] { this->screen.desk.dispatch(OnTimer); });
    if (!running)
        throw ScreenError(u"Nicht genügend Timer verfügbar"_s);
}
