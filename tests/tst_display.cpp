// SPDX-License-Identifier: GPL-3.0-or-later
// The 1024 x 768 layouts on displays of other sizes: scaled by
// s = min(W / 1024, H / 768), centred, fitted again when the display
// changes, with every rule still in design pixels.
#include "Helpers.h"
#include "Pupil.h"
#include "screenkit/DesignArea.h"
#include "screenkit/Picture.h"
#include "screenkit/Screen.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The desk on the display, then taking the size of another one.
void showAt(Desk& desk, QSize display)
{
    // The window has to be exposed before it is resized, so that it is already shown when it gets
    // the new size. setGeometry may take effect later, so the size is polled until it matches.
    // That lets a display such as 3840 x 2160 be tried out whatever the real one measures.
    desk.showOnDisplay();
    QVERIFY(QTest::qWaitForWindowExposed(&desk));
    desk.setGeometry(QRect(QPoint(0, 0), display));
    QTRY_COMPARE(desk.size(), display);
}

// Columns from the leftmost to the rightmost pixel of text colour.
int inkWidth(QWidget& widget, QColor ink)
{
    // The conversion gives pixels without transparency, whatever format the grab had.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The start values lie outside the picture, so the first ink pixel replaces both. Without any
    // ink the result is the negative width of the picture: at 100 pixels, -1 - 100 + 1 = -100.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The distance is the sum of the three channel differences. For black ink a grey of 66
            // counts (198) and a grey of 67 does not (201).
            const QColor seen = image.pixelColor(x, y);
            // Antialiased edges count when they are nearer the ink than the fill.
            if (std::abs(seen.red() - ink.red()) + std::abs(seen.green() - ink.green())
                    + std::abs(seen.blue() - ink.blue())
                < 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left + 1;
}

// The size of an open box's text; then the box is answered.
QSize boxTextSize(const std::function<void()>& action)
{
    // The label is measured in the callback, while the box is still open. If the callback never
    // runs the result stays QSize's default, -1 x -1; if it runs more than once, the last box
    // counts.
    QSize seen;
    Pupil::answerEachBox(action, [&](QDialog& box) { seen = box.findChild<QLabel*>(u"BoxText"_s)->size(); });
    return seen;
}

// A small page with one widget of each kind, for the tests that change the display's size. The
// pointers are for looking at the widgets; Page itself deletes none of them.
struct Page {
    Desk desk;
    Screen* screen;
    TLabel* label;
    TEdit* edit;
    TButton* button;
    TImage* image;

    Page()
    {
        screen = new Screen(desk, {.background = 8454143});
        label = screen->addLabel({.left = 100, .top = 40, .caption = u"Neue Konzeption der Brenvik"_s});
        // The field ends at 105 + 113 = 218, where the button begins, so the two also show whether
        // neighbours still touch once they are scaled.
        edit = screen->addEdit({.left = 105, .top = 300, .width = 113, .height = 24, .tabOrder = 0});
        button
            = screen->addButton({.left = 218, .top = 300, .width = 97, .height = 33, .caption = u"weiter"_s});
        // The picture covers the whole design area, so its geometry on a larger display is that of
        // the scaled area itself, without the margins.
        image = screen->addImage({.left = 0,
            .top = 0,
            .width = 1024,
            .height = 768,
            .picture = u":/pictures/dancer.svg"_s,
            .stretch = true});
        desk.setMainScreen(*screen);
        desk.ShowScreen(*screen);
    }
};

}

// Qt Test runs a slot once for each row of the slot with the same name and _data, and cleanup()
// after each row. Tests build their own desk, so no row depends on the size an earlier one left.
class DisplayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Nothing a test leaves behind may reach the next one.
    void cleanup() { expectNothingLeftBehind(); }

    void designAreaFitsTheDisplay_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QPoint>("offset");
        QTest::newRow("1024 x 768") << QSize(1024, 768) << 1.0 << QPoint(0, 0);
        QTest::newRow("800 x 600") << QSize(800, 600) << 0.78125 << QPoint(0, 0);
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 1.0 << QPoint(171, 0);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 1.40625 << QPoint(240, 0);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160) << 2.8125 << QPoint(480, 0);
        // The width decides here: 768 / 1024 = 0.75 is less than 1024 / 768. The area is then 576
        // high, and half of the remaining 448 goes above it.
        QTest::newRow("portrait 768 x 1024") << QSize(768, 1024) << 0.75 << QPoint(0, 224);
        // A case that does not divide evenly: the area is 1066.67 wide and half of the rest is
        // 106.67, while the offset is expected as the whole pixel 106.
        QTest::newRow("1280 x 800") << QSize(1280, 800) << 800.0 / 768 << QPoint(106, 0);
    }
    void designAreaFitsTheDisplay()
    {
        QFETCH(QSize, display);
        QFETCH(qreal, scale);
        QFETCH(QPoint, offset);
        const DesignArea area(display);
        // QCOMPARE compares floating-point values with a small relative tolerance, so a scale such
        // as 800 / 768 need not match to the last bit.
        QCOMPARE(area.scale(), scale);
        QCOMPARE(area.offset(), offset);
        // The whole design area lies on the display, centred.
        const QRect whole = area.toDisplay(QRect(QPoint(0, 0), DesignArea::Size));
        QVERIFY(QRect(QPoint(0, 0), display).contains(whole));
        // QRect::right() is the last column inside the rectangle, hence the - 1. At 1366 x 768 the
        // area covers columns 171 to 1194, which leaves 1366 - 1194 - 1 = 171 on the right as
        // well. One pixel of difference is allowed because an odd rest cannot be halved.
        QVERIFY(std::abs((display.width() - whole.right() - 1) - whole.left()) <= 1);
        QVERIFY(std::abs((display.height() - whole.bottom() - 1) - whole.top()) <= 1);
        // Design pixels come back from the display where they went.
        for (const QPoint design : {QPoint(0, 0), QPoint(411, 322), QPoint(1023, 767)}) {
            // A point on the display is a whole pixel, so up to half a display pixel is lost on
            // the way there. That is 0.5 / scale design pixels on the way back: 0.67 at scale
            // 0.75, but only 0.18 at 2.8125. The 1e-9 leaves room for an exact half and for
            // floating-point error.
            const QPointF back = area.toDesign(QPointF(area.toDisplay(design)));
            QVERIFY2(std::abs(back.x() - design.x()) < 0.5 / scale + 1e-9
                    && std::abs(back.y() - design.y()) < 0.5 / scale + 1e-9,
                qPrintable(u"%1,%2 -> %3,%4"_s.arg(design.x()).arg(design.y()).arg(back.x()).arg(back.y())));
        }
    }

    void widgetsThatTouchKeepTouching_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("1280 x 800") << QSize(1280, 800);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void widgetsThatTouchKeepTouching()
    {
        QFETCH(QSize, display);
        const DesignArea area(display);
        // Stage B's tiles: 113 wide, side by side and one above the other.
        for (int left = 40; left < 900; left += 113) {
            const QRect a = area.toDisplay(QRect(left, 544, 113, 25));
            const QRect b = area.toDisplay(QRect(left + 113, 544, 113, 25));
            const QRect below = area.toDisplay(QRect(left, 569, 113, 25));
            // Rounding position and width separately would break this. At 1280 x 800 the tile at
            // 40 goes to 41.67, so 42, and its width to 117.7, so 118, which ends at 160. The next
            // tile, at 153, goes to 159.4, so 159, and the two would overlap by one pixel.
            QCOMPARE(b.left(), a.right() + 1);
            QCOMPARE(below.top(), a.bottom() + 1);
            // Because shared edges have to meet, tiles of equal design width may differ by a pixel
            // on the display. Only a deviation of a whole pixel or more from the exact scaled size
            // is an error.
            QVERIFY(std::abs(a.width() - 113 * area.scale()) < 1);
            QVERIFY(std::abs(a.height() - 25 * area.scale()) < 1);
        }
    }

    void pagesAreFittedAgainWhenTheDisplayChanges()
    {
        Page page;
        showAt(page.desk, {1024, 768});
        QCOMPARE(page.edit->geometry(), QRect(105, 300, 113, 24));
        QCOMPARE(page.button->geometry(), QRect(218, 300, 97, 33));
        // Kept from before the first change, so that the whole font can be compared after the way
        // there and back, not just its size.
        const QFont designFont = page.edit->font();

        page.desk.setGeometry(0, 0, 1920, 1080);
        QTRY_COMPARE(page.desk.designArea().scale(), 1.40625);
        // The page fills the display; its widgets stand scaled and centred.
        QCOMPARE(page.screen->geometry(), QRect(0, 0, 1920, 1080));
        // The 240 is the left margin, (1920 - 1440) / 2. Inside it 105 x 1.40625 = 147.7 gives
        // 148, and 300 x 1.40625 = 421.9 gives 422. The field ends at 148 + 159 = 307, where the
        // button begins.
        QCOMPARE(page.edit->geometry(), QRect(240 + 148, 422, 159, 34));
        QCOMPARE(page.button->geometry(), QRect(240 + 307, 422, 136, 46));
        QCOMPARE(page.image->geometry(), QRect(240, 0, 1440, 1080));
        // The design geometry must stay as it was laid out, since each new fit has to start from
        // it.
        QCOMPARE(page.edit->designGeometry(), QRect(105, 300, 113, 24));
        QCOMPARE(page.edit->font().pixelSize(), 15);
        QCOMPARE(page.label->pos(), QPoint(240 + 141, 56));

        // Back to the first size. Geometry computed from already rounded display pixels could
        // drift by a pixel here; computed from the design it returns exactly.
        page.desk.setGeometry(0, 0, 1024, 768);
        QTRY_COMPARE(page.desk.designArea().scale(), 1.0);
        QCOMPARE(page.edit->geometry(), QRect(105, 300, 113, 24));
        QCOMPARE(page.image->geometry(), QRect(0, 0, 1024, 768));
        QCOMPARE(page.edit->font(), designFont);
    }

    // A gap's blank is as wide as its spaces at the layout's width of a
    // space, scaled with the page like everything else.
    void blanksOfSpacesScaleWithThePage_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
        QTest::newRow("3840 x 2160") << QSize(3840, 2160);
    }
    void blanksOfSpacesScaleWithThePage()
    {
        QFETCH(QSize, display);
        // 25 spaces of 4 pixels make a blank 100 design pixels wide, which is 78.1 pixels at 800 x
        // 600 and 281.25 at 3840 x 2160. The label is given no width of its own, so the width seen
        // has to come from its caption.
        constexpr int Spaces = 25;
        constexpr int SpaceWidth = 4;
        Page page;
        TLabel* gap = page.screen->addLabel({.left = 248,
            .top = 48,
            .height = 19,
            .caption = QString(Spaces, u' '),
            .font = {.face = u"Arial"_s, .height = -16, .bold = true},
            .spaceWidth = SpaceWidth});
        showAt(page.desk, display);
        const qreal scale = page.desk.designArea().scale();
        QTRY_VERIFY2(std::abs(gap->width() - Spaces * SpaceWidth * scale) <= 2,
            qPrintable(u"%1 pixels at scale %2"_s.arg(gap->width()).arg(scale)));
    }

    void textIsDrawnAtTheScaledSize_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<FontSpec>("font");
        const FontSpec small {};
        const FontSpec smallBold {.bold = true};
        const FontSpec heading {.height = -24, .bold = true};
        const FontSpec arial {.face = u"Arial"_s, .height = -16};
        // Four fonts on each of three displays make twelve rows. The size is part of the row's
        // name so that a failure tells which display it was.
        for (const QSize display : {QSize(800, 600), QSize(1920, 1080), QSize(3840, 2160)}) {
            const QByteArray size
                = QByteArray::number(display.width()) + 'x' + QByteArray::number(display.height());
            QTest::newRow("MS Sans Serif 11 " + size) << display << small;
            QTest::newRow("MS Sans Serif 11 bold " + size) << display << smallBold;
            QTest::newRow("MS Sans Serif 24 bold " + size) << display << heading;
            QTest::newRow("Arial 16 " + size) << display << arial;
        }
    }
    void textIsDrawnAtTheScaledSize()
    {
        QFETCH(QSize, display);
        QFETCH(FontSpec, font);
        const QString text = u"Zuerst eine Testfrage: Welche Schreibweise ist richtig?"_s;
        Desk desk;
        auto* screen = new Screen(desk, {.background = 16777215});
        TLabel* label = screen->addLabel({.left = 20, .top = 100, .caption = text, .font = font});
        desk.setMainScreen(*screen);
        // The text is measured at scale 1 first, on the same label, so that the later width is
        // compared with this font's own and not with a fixed number.
        showAt(desk, {1024, 768});
        desk.ShowScreen(*screen);
        const int designWidth = inkWidth(*label, Qt::black);
        // This also catches a label without any ink. Two empty pictures would both give negative
        // widths, and their ratio could still pass the check below.
        QVERIFY(designWidth > 100);

        desk.setGeometry(QRect(QPoint(0, 0), display));
        QTRY_COMPARE(desk.size(), display);
        const qreal scale = desk.designArea().scale();
        const int scaledWidth = inkWidth(*label, Qt::black);
        // The width may be 3 percent off: a text 300 pixels wide at 1024 x 768 is due 421.9 at
        // 1920 x 1080, and 410 to 434 pass.
        QVERIFY2(std::abs(scaledWidth / (scale * designWidth) - 1) <= 0.03,
            qPrintable(
                u"%1 px at s = %2, %3 px at 1024 x 768"_s.arg(scaledWidth).arg(scale).arg(designWidth)));
        // None of it is cut off by the label's edges.
        QVERIFY(label->width() >= QFontMetrics(label->font()).horizontalAdvance(text));
        QCOMPARE(label->designGeometry().topLeft(), QPoint(20, 100));
    }

    // Labels draw their texts as QPainter::drawText draws them, pixel for
    // pixel, also where Qt fills glyphs larger than its glyph cache takes
    // as outlines and the kit draws them glyph group by glyph group.
    void textIsDrawnAsDrawTextDrawsIt_data()
    {
        QTest::addColumn<FontSpec>("font");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // With TextDontClip glyphs may reach out of the text area, so the comparison also covers
        // what is drawn beyond its edges.
        const int top = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
        const int centred = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        const int wrapped = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip;
        const QString sentence
            = u"An der angezeigten Punktzahl erkennst du, ob die Antwort richtig ist oder falsch"_s;
        const QString heading = u"Ziehe die richtigen Wörter in die Lücken!"_s;
        const FontSpec tahoma {.height = -24, .colour = clRed};
        const FontSpec tahomaBold {.height = -24, .bold = true, .colour = clPurple};
        const FontSpec arial {.face = u"Arial"_s, .height = -21, .colour = clRed};
        const FontSpec spacedBold {.bold = true}; // the bitmap face's bold: letter-spaced
        // 3840 x 2160 (s = 2.8125), 5120 x 2880 (3.75) and larger.
        QTest::newRow("Tahoma 24 at 3840 x 2160") << tahoma << 2.8125 << top << sentence;
        QTest::newRow("Tahoma 24 bold at 3840 x 2160") << tahomaBold << 2.8125 << top << heading;
        QTest::newRow("Tahoma 24 bold wrapped at 3840 x 2160")
            << tahomaBold << 2.8125 << wrapped
            << u"Zuerst eine Testfrage: Welche Schreibweise ist richtig?"_s;
        QTest::newRow("Arial 21 at 5120 x 2880")
            << arial << 3.75 << top << u"Das kommt noch dazu, ich kann ihn "_s;
        QTest::newRow("Arial 21 centred at 5120 x 2880") << arial << 3.75 << centred << u"äußerlich Paß"_s;
        // Glyphs whose pixels touch or overlap their neighbours'.
        QTest::newRow("Arial 21 with touching glyphs at 5120 x 2880") << FontSpec {
            .face = u"Arial"_s, .height = -21} << 3.75 << top << u"Schifffahrt: Tyf, AVA, LT, ff"_s;
        QTest::newRow("MS Sans Serif 11 bold at 6.5") << spacedBold << 6.5 << top << heading;
        QTest::newRow("Tahoma 24 at 1024 x 768") << tahoma << 1.0 << top << sentence;
        QTest::newRow("Tahoma 24 wrapped at 1024 x 768") << tahoma << 1.0 << wrapped << sentence;
    }
    void textIsDrawnAsDrawTextDrawsIt()
    {
        QFETCH(FontSpec, font);
        QFETCH(qreal, scale);
        QFETCH(int, flags);
        QFETCH(QString, text);
        // The scales are chosen so that the rows fall on both sides of 64 pixels: 24 at 2.8125
        // comes to 67.5 and 21 at 3.75 to 78.75, while 24 at 1.0 stays far below. The check that
        // follows keeps a new row from testing the wrong way of drawing unnoticed.
        const QFont scaled = Fonts::scaled(Fonts::resolve(font), scale);
        // Qt fills glyphs above 64 pixels as outlines, which the kit draws
        // its own way.
        QCOMPARE(scaled.pixelSize() > 64, scale > 2.5);
        // A label's place on a page (a whole-pixel translation) and its
        // text area; wrapped text gets a third of its width.
        const QPoint label(37, 11);
        const int width = QFontMetrics(scaled).horizontalAdvance(text);
        // The area starts 5 pixels down, so that its own offset is tested besides the painter's
        // translation. Lines break at words, so a third of the width may need more than three
        // lines; TextDontClip lets these run on below.
        const QRect area(
            0, 5, (flags & Qt::TextWordWrap) ? width / 3 : width, 3 * QFontMetrics(scaled).height());
        // A label's painted text, painted first for a label elsewhere and
        // with its last letter still missing. The label is the text area,
        // which glyphs reach out of.
        const QSize size(label.x() + width + 40, label.y() + area.bottom() + 40);
        const QRect bounds = area;
        // One object serves the drawing elsewhere and both image formats below. If it kept
        // anything of the shorter text or the earlier place, the copied picture would differ from
        // the expected one.
        PaintedText painted;
        {
            QImage elsewhere(200, 100, QImage::Format_RGB32);
            QPainter painter(&elsewhere);
            painter.translate(3, 60);
            painter.setPen(Colour(font.colour));
            painter.setFont(scaled);
            painted.draw(painter, bounds, area, flags, text.chopped(1));
        }
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            QImage blank(size, format);
            // Backgrounds as the pages and widgets have them, and a picture's.
            blank.fill(QColor(255, 210, 255));
            // These painters are temporaries that end with their statement, so the image has no
            // active painter when the next one begins or when it is copied. The fills put text
            // across two colours and a black bar, where wrongly blended edges show.
            QPainter(&blank).fillRect(QRect(0, 0, blank.width() / 2, blank.height()), QColor(128, 128, 0));
            QPainter(&blank).fillRect(QRect(0, blank.height() / 2, blank.width(), 9), QColor(0, 0, 0));
            // Three copies of the same background. QImage shares its data until one copy is
            // painted on, so each ends up with its own drawing only.
            QImage expected = blank;
            QImage drawn = blank;
            QImage copied = blank;
            for (QImage* image : {&expected, &drawn, &copied}) {
                QPainter painter(image);
                painter.translate(label);
                painter.setPen(Colour(font.colour));
                painter.setFont(scaled);
                // The image's address picks the way of drawing: QPainter's own as the model, the
                // kit's direct drawing, or the PaintedText. Translation, pen and font are the same
                // for all three.
                if (image == &expected)
                    painter.drawText(area, flags, text);
                else if (image == &drawn)
                    Fonts::drawText(painter, area, flags, text);
                else
                    painted.draw(painter, bounds, area, flags, text);
            }
            // If drawText had drawn nothing, three blank pictures would be equal and the
            // comparison below would pass without testing anything.
            QVERIFY(expected != blank);
            for (const QImage* image : {&drawn, &copied}) {
                // Not a single pixel may differ; the count is there to show in the message how far
                // off a failure is.
                int differing = 0;
                for (int y = 0; y < image->height(); ++y) {
                    for (int x = 0; x < image->width(); ++x)
                        differing += image->pixel(x, y) != expected.pixel(x, y);
                }
                QVERIFY2(differing == 0,
                    qPrintable(u"%1 pixels differ, %2"_s.arg(differing).arg(
                        image == &drawn ? u"drawn"_s : u"copied"_s)));
            }
        }
    }

    void boxesGrowWithThePages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("short") << u"schnell gesprochen. Lautverdopplung!"_s << true;
        // Four times the sentence is too long for one line, so this row tests a text that wraps.
        // trimmed() takes off the blank left at the end.
        const QString sentence = u"Bei Auswahlantworten ist immer nur eine Lösung richtig. "_s;
        QTest::newRow("long") << sentence.repeated(4).trimmed() << false;
    }
    void boxesGrowWithThePages()
    {
        QFETCH(QString, text);
        QFETCH(bool, oneLine);
        Page page;
        showAt(page.desk, {1024, 768});
        for (const bool error : {false, true}) {
            // The same action opens the box at both sizes, so the two measurements differ in
            // nothing but the scale.
            const auto show = [&] { error ? page.desk.ShowError(text) : page.desk.ShowMessage(text); };
            const QSize design = boxTextSize(show);
            page.desk.setGeometry(0, 0, 1920, 1080);
            QTRY_COMPARE(page.desk.designArea().scale(), 1.40625);
            const QSize scaled = boxTextSize(show);
            // The desk goes back to 1024 x 768 so that the second round, with the other kind of
            // box, again measures its design size at scale 1.
            page.desk.setGeometry(0, 0, 1024, 768);
            QTRY_COMPARE(page.desk.designArea().scale(), 1.0);

            // Lines break at half the design area's width: 720 px here.
            QVERIFY2(scaled.width() <= 720, qPrintable(u"%1 px"_s.arg(scaled.width())));
            QVERIFY2(std::abs(scaled.width() / (1.40625 * design.width()) - 1) <= 0.03,
                qPrintable(u"%1 px against %2 px at 1024 x 768"_s.arg(scaled.width()).arg(design.width())));
            QVERIFY(std::abs(scaled.height() / (1.40625 * design.height()) - 1) <= 0.1);
            if (oneLine)
                QVERIFY(design.width() > 200);
        }
    }

    void dragRulesHoldInDesignPixels_data()
    {
        QTest::addColumn<QSize>("display");
        QTest::addColumn<int>("moved"); // display pixels to the right of the press
        QTest::addColumn<bool>("drags");
        // The drag starts after 5 design pixels: at s = 0.78125 after 4
        // display pixels, at s = 2.8125 only after 15.
        QTest::newRow("800 x 600, 3 px") << QSize(800, 600) << 3 << false;
        QTest::newRow("800 x 600, 4 px") << QSize(800, 600) << 4 << true;
        // 7 pixels are 7 / 1.40625 = 4.98 design pixels, just short of the 5 needed, and 8 are
        // 5.69. At 3840 x 2160 the same limit lies between 14 (4.98) and 15 (5.33).
        QTest::newRow("1920 x 1080, 7 px") << QSize(1920, 1080) << 7 << false;
        QTest::newRow("1920 x 1080, 8 px") << QSize(1920, 1080) << 8 << true;
        QTest::newRow("3840 x 2160, 14 px") << QSize(3840, 2160) << 14 << false;
        QTest::newRow("3840 x 2160, 15 px") << QSize(3840, 2160) << 15 << true;
    }
    void dragRulesHoldInDesignPixels()
    {
        QFETCH(QSize, display);
        QFETCH(int, moved);
        QFETCH(bool, drags);
        Desk desk;
        auto* screen = new Screen(desk, {.background = 8454143});
        TEdit* tile = screen->addEdit({.left = 40, .top = 544, .width = 113, .height = 25});
        // Without autoSize the empty label keeps its 100 x 20 pixels, so there is something to
        // drop on.
        TLabel* gap
            = screen->addLabel({.left = 248, .top = 48, .width = 100, .height = 20, .autoSize = false});
        desk.setMainScreen(*screen);
        showAt(desk, display);
        desk.ShowScreen(*screen);
        const DesignArea& area = desk.designArea();
        QStringList events;
        QPoint overAt, droppedAt;
        // The handler leaves the bool as it comes, and the drop further down is still expected to
        // go through. It notes each position, so overAt ends up as the last one before the drop.
        gap->OnDragOver = [&](QWidget*, QPoint pos, TDragState, bool&) { overAt = pos; };
        gap->OnDragDrop = [&](QWidget*, QPoint pos) { droppedAt = pos; };
        // BeginDrag is called on the press already, yet the drag becomes active only once the
        // pointer has moved far enough; the rows test that distance.
        tile->OnMouseDown = [&](TMouseButton) { desk.BeginDrag(*tile); };
        tile->OnEndDrag = [&](QWidget* target) { events << (target ? u"dropped"_s : u"none"_s); };

        Pupil pupil(desk);
        // An active drag shows its pointer shape.
        const QPoint press = area.toDisplay(QPoint(60, 556));
        pupil.press(press);
        pupil.moveTo(press + QPoint(moved, 0));
        QCOMPARE(QGuiApplication::overrideCursor() != nullptr, drags);
        // Escape comes before the button is released, so an active drag is cancelled rather than
        // dropped.
        pupil.key(Qt::Key_Escape);
        pupil.release(press + QPoint(moved, 0));
        // Exactly one end without a target is due in each row, whether or not the drag had become
        // active; the release after Escape must not report a second one.
        QCOMPARE(events, QStringList {u"none"_s});

        // Positions reach the handlers in design pixels of the target.
        events.clear();
        pupil.drag(press, area.toDisplay(QPoint(248 + 30, 48 + 10)));
        QCOMPARE(events, QStringList {u"dropped"_s});
        QCOMPARE(overAt, droppedAt);
        // One design pixel of tolerance, because the pointer stands on whole display pixels, and
        // at 800 x 600 one of them is 1.28 design pixels.
        QVERIFY2(std::abs(droppedAt.x() - 30) <= 1 && std::abs(droppedAt.y() - 10) <= 1,
            qPrintable(u"dropped at %1,%2"_s.arg(droppedAt.x()).arg(droppedAt.y())));
    }

#if MELVARO_HAVE_SVG
    // Where Qt SVG cannot be had (Windows) the pictures are recordings of
    // the SVG's drawing, written to a file and read back there: they must
    // draw the same pixels as the SVG at every size the desk asks for.
    void recordedPicturesDrawAsTheirSvg_data()
    {
        QTest::addColumn<QString>("svg");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QSize>("stretchedTo");
        for (const char* name : {"dancer", "dinosaur"}) {
            const QString svg = u":/pictures/%1.svg"_s.arg(QLatin1StringView(name));
            // An empty QSize means that the picture is drawn at its default size times the scale.
            // The stretched row gives a size instead, and its scale is not used.
            for (const qreal scale : {1.0, 0.78125, 1.40625, 2.8125})
                QTest::addRow("%s at %g", name, scale) << svg << scale << QSize();
            QTest::addRow("%s stretched", name) << svg << 1.0 << QSize(1024, 768);
        }
    }
    void recordedPicturesDrawAsTheirSvg()
    {
        QFETCH(QString, svg);
        QFETCH(qreal, scale);
        QFETCH(QSize, stretchedTo);
        QByteArray file;
        {
            // The buffer lives in a block of its own, so writing is finished before the same bytes
            // are opened for reading.
            QBuffer out(&file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QVERIFY(VectorPicture::record(svg).save(&out));
        }
        QPicture recording;
        QBuffer in(&file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY(recording.load(&in));

        const VectorPicture drawing(svg);
        // QPicture keeps its bounds in whole pixels, so this holds only for a drawing whose
        // default size is whole too. A recording of another size would be scaled differently from
        // its SVG.
        QCOMPARE(QSizeF(recording.boundingRect().size()), drawing.defaultSize());
        const QRectF target(
            QPointF(0, 0), stretchedTo.isEmpty() ? drawing.defaultSize() * scale : QSizeF(stretchedTo));
        const auto draw = [&](const std::function<void(QPainter&)>& paint) {
            // The image is 2 pixels larger than the target each way, so paint that runs over the
            // right or lower edge is compared as well.
            QImage image(target.size().toSize() + QSize(2, 2), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            paint(painter);
            return image;
        };
        const QImage fromSvg = draw([&](QPainter& p) { drawing.render(p, target); });
        const QImage replayed = draw([&](QPainter& p) { VectorPicture::play(recording, p, target); });
        // Compared with an untouched white image of the same size, so that two empty drawings
        // cannot pass as equal.
        QVERIFY(fromSvg != draw([](QPainter&) {}));
        QCOMPARE(replayed, fromSvg);
    }
#endif
};

// Q_OBJECT is used in a .cpp here, so the moc file has to be included after the class; without it
// the class's meta-object would be missing when linking.
MELVARO_TEST_MAIN(DisplayTest)
#include "tst_display.moc"
