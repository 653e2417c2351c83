/*
 * Checks drawing and display helpers by reading back what they leave behind: pixels in an image,
 * the painter's pen and brush, a font size, a percentage. The box tests draw in user units and
 * look at device pixels, so they cover the scale conversion as well as the drawing. The pen and
 * brush test follows a select, draw, restore cycle, in which the earlier tool is handed out on
 * selection and must be given back at the end.
 */
#include "common/drawing_helpers.h"
#include "common/picture_box.h"
#include "common/progress_window.h"
#include "tests/support/test_support.h"

#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <gtest/gtest.h>

TEST(PictureBox, KeepsDrawingAcrossResizeAndClears)
{
    PictureBox box;
    box.resize(100, 50);
    box.setBackColor(Qt::white);
    box.setScale(0, 0, 1000, 500); // user units: 10 per pixel
    // At 10 units per pixel the corners (100, 100) and (200, 200) fall on pixels 10 and 20, so
    // pixel (15, 15) is inside the rectangle and (5, 5) outside.
    box.fillRect(QPointF(100, 100), QPointF(200, 200), Qt::red);
    EXPECT_EQ(box.image().pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(box.image().pixelColor(5, 5), QColor(Qt::white));

    box.resize(200, 100);
    EXPECT_EQ(box.image().pixelColor(15, 15), QColor(Qt::red));   // what was drawn stays
    EXPECT_EQ(box.image().pixelColor(150, 80), QColor(Qt::white)); // new area in the back colour

    box.clear();
    EXPECT_EQ(box.image().pixelColor(15, 15), QColor(Qt::white));
    EXPECT_EQ(box.currentPos(), QPointF(0, 0));
}

TEST(PictureBox, PrintsToAPdf)
{
    strivela::test::TempDataDir dir;
    PictureBox box;
    box.resize(64, 32);
    box.fillRect(QPointF(0, 0), QPointF(32, 32), Qt::blue);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.file("box.pdf"));
    EXPECT_TRUE(box.print(printer));
    EXPECT_TRUE(strivela::test::readAll(dir.file("box.pdf")).startsWith("%PDF"));
}

TEST(DrawingHelpers, TemporaryPenAndStoredColours)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen before = painter.pen();
    const QBrush beforeBrush = painter.brush();
    // Stored colours keep red in the lowest byte: 0x0000FF is red and 0xFF0000 blue, the reverse
    // of Qt's RGB order.
    EXPECT_EQ(Draw_Pen_Line(painter, QPoint(0, 10), QPoint(19, 10), 0, 1, 0x0000FF), 1); // stored red
    // The corners come bottom right first, and the rectangle still fills. It is drawn after the
    // line, so it covers the line at x = 5, while x = 16 lies beyond its edge and stays red.
    EXPECT_EQ(Draw_Filled_Rectangle(painter, QPoint(12, 12), QPoint(2, 2), 0xFF0000, 0, 0, 5, 1, 0), 1);
    EXPECT_EQ(painter.pen(), before); // selected back out
    EXPECT_EQ(painter.brush(), beforeBrush);
    QBrush previousBrush;
    const QBrush hatched = Select_New_Brush(painter, 0x00FF00, 4, 2, previousBrush);
    EXPECT_EQ(hatched.style(), Qt::CrossPattern);
    EXPECT_EQ(hatched.color(), QColor(0, 255, 0));
    EXPECT_EQ(painter.brush(), hatched);
    QPen previousPen;
    const QPen dotted = Select_New_Pen(painter, 2, 3, 0x0000FF, previousPen);
    EXPECT_EQ(painter.pen(), dotted);
    EXPECT_EQ(dotted.style(), Qt::DotLine);
    EXPECT_EQ(dotted.width(), 3);
    Restore_Delete_Object(painter, dotted, previousPen);
    Restore_Delete_Object(painter, hatched, previousBrush);
    EXPECT_EQ(painter.pen(), before);
    EXPECT_EQ(painter.brush(), beforeBrush);
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 10), QColor(0, 0, 255));  // inside the rectangle: stored blue
    EXPECT_EQ(image.pixelColor(16, 10), QColor(255, 0, 0)); // the line
    QPainter inactive;
    EXPECT_EQ(Draw_Pen_Line(inactive, QPoint(0, 0), QPoint(1, 1), 0, 1, 0), 0);
}

TEST(DrawingHelpers, MaxFontFitsOrFallsBackToEight)
{
    PictureBox box;
    box.resize(400, 200);
    const int16_t size = Max_Font(box, "12:34,56");
    EXPECT_GE(size, 8);
    EXPECT_LE(size, 110);
    EXPECT_EQ(size % 2, 0);
    EXPECT_LT(box.textWidth("12:34,56"), box.scaleWidth());
    EXPECT_EQ(box.boxFont().pointSize(), size);
    // 500 wide letters do not fit 400 pixels even at size 8, which is returned all the same.
    EXPECT_EQ(Max_Font(box, QString(500, 'W')), 8);
}

TEST(ProgressWindow, PercentOnlyWithinTheRange)
{
    Frm_progress w;
    w.formLoad();
    w.Set_Percent(40);
    w.Set_Percent(101);
    EXPECT_EQ(w.percent(), 40);
    w.Set_Percent(-1);
    EXPECT_EQ(w.percent(), 40);
    // 101 and -1 left the 40 in place, while 100 itself is accepted: the upper limit is inclusive.
    w.Set_Percent(100);
    EXPECT_EQ(w.percent(), 100);
    w.Set_Caption("Appending frames");
    EXPECT_EQ(w.caption(), "Appending frames");
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 255, 192));
}
