#include "Widgets.h"

#include "Desk.h"
#include "Errors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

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

void applyFont(QWidget& widget, const FontSpec& spec, QPalette::ColorRole textRole)
{
    widget.setFont(Fonts::resolve(spec));
    QPalette palette = widget.palette();
    palette.setColor(textRole, Colour(spec.colour));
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

constexpr int SubstituteWidthTolerance = 5; // per cent

// Some substitute faces report an ascent that ends below the accents of
// capitals (Wine's Tahoma by 2 to 6 pixels), where the platform's line
// height includes them. A label keeps that room above its text, or the dots
// of "Ä", "Ö" and "Ü" would be cut off at its top edge.
int accentRoom(const QFontMetrics& metrics)
{
    return std::max(0, -metrics.boundingRect(u"ÄÖÜ"_s).top() - metrics.ascent());
}

// Hiding the focused widget leaves the focus with its screen, so that Qt
// does not hand it to some widget of another page.
void parkFocusBeforeHiding(QWidget& widget, Screen& screen, bool visible)
{
    if (!visible && widget.hasFocus())
        screen.setFocus(Qt::OtherFocusReason);
}

}

TLabel::TLabel(Screen& screen, const LabelSpec& spec)
    : QLabel(&screen)
    , screen(screen)
    , fill(spec.colour ? Colour(*spec.colour) : screen.background())
    , textColour(Colour(spec.font.colour))
    , autoSize(spec.autoSize)
    , wordWrap(spec.wordWrap)
    , transparent(spec.transparent)
    , centreVertically(spec.centreVertically)
    , lineHeight(spec.height)
{
    setTextFormat(Qt::PlainText);
    setFont(Fonts::resolve(spec.font));
    setFocusPolicy(Qt::NoFocus);
    setGeometry(spec.left, spec.top, spec.width, spec.height);
    if (spec.cursor != TCursor::crDefault)
        setCursor(cursorShape(spec.cursor));
    setCaption(spec.caption);
    setVisible(spec.visible);
}

void TLabel::setCaption(const QString& caption)
{
    setText(caption);
    adjustToText();
    update();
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
    const QFontMetrics metrics(font());
    const int oneLine = metrics.horizontalAdvance(text());
    const int room = accentRoom(metrics);
    const int height = std::max(lineHeight, room + metrics.height());
    // The substitute faces run up to a few per cent wider than the ones the
    // layouts were drawn with; a text that just fitted its box on one line
    // keeps to one line rather than breaking its last word off.
    if (wordWrap && oneLine > width() * (100 + SubstituteWidthTolerance) / 100) {
        const QRect lines = metrics.boundingRect(QRect(0, 0, width(), 100000), Qt::TextWordWrap, text());
        resize(width(), std::max(room + lines.height(), height));
    } else if (wordWrap) {
        resize(std::max(width(), oneLine), height);
    } else {
        resize(oneLine, height);
    }
}

void TLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!transparent)
        painter.fillRect(rect(), fill);
    painter.setPen(textColour);
    painter.setFont(font());
    // The widget clips at its edges; drawText would clip at the text area,
    // cutting off the accents in the room above it whenever a glyph reaches
    // past the advance of the text.
    const int flags = Qt::AlignLeft | (centreVertically ? Qt::AlignVCenter : Qt::AlignTop)
        | (wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine) | Qt::TextDontClip;
    const QRect area = centreVertically ? rect() : rect().adjusted(0, accentRoom(QFontMetrics(font())), 0, 0);
    painter.drawText(area, flags, text());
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

TEdit::TEdit(Screen& screen, const EditSpec& spec)
    : QLineEdit(&screen)
    , screen(screen)
    , dragPointer(spec.dragCursor)
{
    TabOrder = spec.tabOrder;
    applyFont(*this, spec.font, QPalette::Text);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Colour(spec.colour.value_or(clWindow)));
    setPalette(palette);
    setGeometry(spec.left, spec.top, spec.width, spec.height);
    setText(spec.text);
    setReadOnly(spec.readOnly);
    setContextMenuPolicy(Qt::NoContextMenu);
    setFocusPolicy(Qt::StrongFocus);
    if (spec.cursor != TCursor::crDefault)
        setCursor(cursorShape(spec.cursor));
    setVisible(spec.visible);
}

void TEdit::setVisible(bool visible)
{
    parkFocusBeforeHiding(*this, screen, visible);
    QLineEdit::setVisible(visible);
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

TButton::TButton(Screen& screen, const ButtonSpec& spec)
    : QPushButton(spec.caption, &screen)
    , screen(screen)
{
    TabOrder = spec.tabOrder;
    applyFont(*this, spec.font, QPalette::ButtonText);
    setGeometry(spec.left, spec.top, spec.width, spec.height);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QPushButton::clicked, this, [this] { this->screen.desk.dispatch(OnClick); });
    setVisible(spec.visible);
}

void TButton::setVisible(bool visible)
{
    parkFocusBeforeHiding(*this, screen, visible);
    QPushButton::setVisible(visible);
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

TImage::TImage(Screen& screen, const ImageSpec& spec)
    : QWidget(&screen)
    , picture(spec.picture)
    , stretch(spec.stretch)
{
    setGeometry(spec.left, spec.top, spec.width, spec.height);
    setAccessibleName(spec.description);
    setAccessibleDescription(spec.description);
}

void TImage::paintEvent(QPaintEvent*)
{
    QSvgRenderer renderer(picture);
    QPainter painter(this);
    if (stretch)
        renderer.render(&painter, QRectF(rect()));
    else
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
}

void TImage::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

TTimer::TTimer(Screen& screen, const TimerSpec& spec)
    : screen(screen)
{
    clock.setInterval(spec.interval);
    QObject::connect(&clock, &QTimer::timeout, [this] { this->screen.desk.dispatch(OnTimer); });
    setEnabled(spec.enabled);
}

void TTimer::setEnabled(bool enabled)
{
    if (enabled == on)
        return;
    on = enabled;
    if (!enabled) {
        clock.stop();
        return;
    }
    const auto& available = screen.desk.platform().timerAvailable;
    if (available && !available())
        throw ScreenError(u"Nicht genügend Timer verfügbar"_s);
    clock.start();
    if (!clock.isActive())
        throw ScreenError(u"Nicht genügend Timer verfügbar"_s);
}
