// The off-screen surface: drawing stays off the target until the surface ends.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "ui/controls/CMemDC.h"

namespace {

// Paints through a CMemDC and reads the target's pixels before and after it goes out of scope,
// because its end is what copies the drawing. The surface keeps the painter's coordinates and
// starts out filled with the painter's background, so both are set up before it is made.
TEST(MemDCTest, DrawsOffScreenInTheTargetsCoordinatesThenCopiesInOneStep) {
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter painter(&target);
        painter.translate(10, 10);
        painter.setBackground(QColor(0, 200, 0));
        {
            CMemDC dc(&painter, QRect(0, 0, 40, 40));
            // With the shift of 10 this covers 15 to 18 on the target; the whole surface covers 10
            // to 49.
            dc->fillRect(5, 5, 4, 4, Qt::red);
            EXPECT_EQ(QColor(Qt::black), target.pixelColor(15, 15)) << "nothing on the target yet";
        }
        EXPECT_EQ(QColor(Qt::red), target.pixelColor(15, 15));
        EXPECT_EQ(QColor(Qt::red), target.pixelColor(18, 18));
        EXPECT_EQ(QColor(0, 200, 0), target.pixelColor(10, 10)) << "filled with the ground";
        EXPECT_EQ(QColor(0, 200, 0), target.pixelColor(49, 49));
        EXPECT_EQ(QColor(Qt::black), target.pixelColor(50, 50)) << "only the rectangle is copied";
        EXPECT_EQ(QColor(Qt::black), target.pixelColor(9, 9));
    }
}

TEST(MemDCTest, WithoutARectangleCoversTheClipBox) {
    QImage target(100, 100, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter painter(&target);
    painter.setClipRect(QRect(20, 30, 10, 10));
    painter.setBackground(Qt::white);
    {
        CMemDC dc(&painter);
        // Far larger than the clip, which spans x 20 to 29 and y 30 to 39.
        dc->fillRect(0, 0, 100, 100, Qt::blue);
    }
    painter.end();
    EXPECT_EQ(QColor(Qt::blue), target.pixelColor(25, 35));
    EXPECT_EQ(QColor(Qt::black), target.pixelColor(19, 35));
    EXPECT_EQ(QColor(Qt::black), target.pixelColor(25, 41));
}

}  // namespace
