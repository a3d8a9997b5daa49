/*
 * Paints the tray icon for a power state with plain shapes on a transparent pixmap. IconFor
 * prepares the canvas and picks the drawing; each helper sets the pen and brush it needs, so none
 * depends on what was painted before. Every call paints a new icon, as nothing is cached here.
 */
#include "tray/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tray {

namespace {

// The helpers use fixed coordinates laid out for this size, so changing it alone would crop the
// drawings or leave them in a corner.
constexpr int kSize = 64;
const QColor kOutline(40, 40, 40);
const QColor kGood(46, 160, 67);
const QColor kLow(214, 40, 40);
const QColor kWarning(240, 180, 20);
const QColor kMissing(150, 150, 150);

// A battery lying on its side, filled to the given fraction.
void DrawBattery(QPainter& painter, double filled, const QColor& fill, const QColor& outline) {
    const QRectF body(6, 18, 46, 28);
    painter.setPen(QPen(outline, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body, 4, 4);
    painter.fillRect(QRectF(53, 26, 6, 12), outline);
    // The 4-wide outline reaches 2 inwards from the body's edge, so an inset of 5 leaves a gap of
    // 3 around the filling. The inside is 36 by 18: a fraction of 0.8 fills 28.8 of its width, 0.2
    // fills 7.2.
    const QRectF inside = body.adjusted(5, 5, -5, -5);
    painter.fillRect(QRectF(inside.left(), inside.top(), inside.width() * filled, inside.height()),
                     fill);
}

void DrawPlug(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kGood);
    painter.drawRoundedRect(QRectF(16, 20, 32, 24), 6, 6);
    painter.fillRect(QRectF(22, 6, 6, 14), kOutline);
    painter.fillRect(QRectF(36, 6, 6, 14), kOutline);
    painter.fillRect(QRectF(28, 44, 8, 14), kOutline);
}

void DrawWarning(QPainter& painter) {
    QPainterPath triangle;
    triangle.moveTo(32, 4);
    triangle.lineTo(61, 58);
    triangle.lineTo(3, 58);
    triangle.closeSubpath();
    painter.setPen(QPen(kOutline, 3));
    painter.setBrush(kWarning);
    painter.drawPath(triangle);
    // The bar and the square below it form the exclamation mark, painted after the triangle so
    // that they lie on top.
    painter.fillRect(QRectF(29, 20, 6, 22), kOutline);
    painter.fillRect(QRectF(29, 46, 6, 6), kOutline);
}

void DrawCross(QPainter& painter) {
    painter.setPen(QPen(kLow, 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, 10), QPointF(52, 54));
    painter.drawLine(QPointF(52, 10), QPointF(12, 54));
}

}  // namespace

QIcon IconFor(PowerState state) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    switch (state) {
        case PowerState::Utility:
            DrawPlug(painter);
            break;
        case PowerState::Battery:
            // The fractions are fixed pictures of the state, not the measured charge, which the
            // tooltip gives.
            DrawBattery(painter, 0.8, kGood, kOutline);
            break;
        case PowerState::LowBattery:
            DrawBattery(painter, 0.2, kLow, kLow);
            break;
        case PowerState::Fault:
            DrawWarning(painter);
            break;
        case PowerState::NoUps:
            DrawBattery(painter, 0, kMissing, kMissing);
            // The cross comes second so that it covers the empty battery.
            DrawCross(painter);
            break;
    }
    // Painting must end before the pixmap is handed to the icon, since the painter still holds it
    // until then.
    painter.end();
    return QIcon(pixmap);
}

}  // namespace tray
