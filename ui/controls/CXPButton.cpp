/*
 * Paints a push button in layers: outline, gradient face, inner frame, caption. The pointer events
 * keep m_hovered and m_tracking, and paintEvent combines them with the focus, the down state and
 * IsDefault() to choose the face and frame colours. Everything is drawn on a CMemDC, which reaches
 * the widget when paintEvent returns, by the early returns too.
 */
#include "ui/controls/CXPButton.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/controls/CMemDC.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/DisabledText.h"

namespace {

constexpr int kBands = 64;
// The system's 3D edge: the face is filled inside it.
constexpr int kEdge = 2;
constexpr int kCornerRadius = 5;

struct FramePens {
    QColor left, right, top, bottom;
};
constexpr FramePens kHoverPens{{250, 196, 88}, {251, 202, 106}, {252, 210, 121}, {229, 151, 0}};
constexpr FramePens kFocusPens{{153, 198, 252}, {162, 189, 252}, {162, 201, 255}, {162, 201, 255}};
constexpr int kSideWidth = 3;
constexpr int kTopBottomWidth = 2;

void DrawFaceGradient(QPainter& painter, const QRect& face, bool hovered, bool pressedOrFocused) {
    const int h = face.height();
    for (int y = 0; y < h; ++y) {
        // Spreads the bands over the height: in a face 26 high, row 0 gets band 0, row 13 band 31
        // and row 25 band 60. Lower faces skip bands, taller ones repeat them.
        const int band = std::min(kBands - 1, y * (kBands - 1) / h);
        painter.fillRect(face.left(), face.top() + y, face.width(), 1,
                         CXPButton::BandColor(band, hovered, pressedOrFocused));
    }
}

// The lines follow the window system's coordinates: right and bottom lie just outside the face.
void DrawInnerFrame(QPainter& painter, const QRect& face, const FramePens& pens) {
    const int left = face.left();
    const int top = face.top();
    const int right = face.left() + face.width();
    const int bottom = face.top() + face.height();
    auto line = [&painter](const QColor& colour, int width, QPoint from, QPoint to) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(from, to);
    };
    // A button of 100 by 26 has its face at (2, 2) with size 96 by 22, so right is 98 and bottom
    // 24, and this line runs from (2, 21) to (2, 4). The lines stop short of the corners, and the
    // round caps soften their ends.
    line(pens.left, kSideWidth, {left, bottom - 3}, {left, top + 2});
    line(pens.right, kSideWidth, {right - 1, bottom - 3}, {right - 1, top + 2});
    line(pens.top, kTopBottomWidth, {left + 2, top}, {right - 2, top});
    line(pens.bottom, kTopBottomWidth, {left + 2, bottom}, {right - 2, bottom});
}

}  // namespace

FontSpec CXPButton::TextFont(LocaleClass localeClass) {
    if (localeClass == LocaleClass::Japanese) return LocaleFont(kFaceJapanese, 13, kWeightBold);
    return LocaleFont(kFaceArial, 15, kWeightBold);
}

// Each channel darkens with the band, faster for a smaller divisor. Band 0 is white in all four
// states; at band 63, a is 240, b is 234 and c is 243, so the plain face ends in a bluish (234,
// 234, 243) and the hovered, pressed one in a yellowish (240, 240, 234).
QColor CXPButton::BandColor(int band, bool hovered, bool pressedOrFocused) {
    const int a = 255 - band / 4;
    const int b = 255 - band / 3;
    const int c = 255 - band / 5;
    if (hovered) return pressedOrFocused ? QColor(a, a, b) : QColor(a, a, c);
    return pressedOrFocused ? QColor(b, b, a) : QColor(b, b, c);
}

void CXPButton::paintEvent(QPaintEvent*) {
    QPainter target(this);
    // The surface starts white, as the window system's drawing surfaces do.
    target.setBackground(colors::kWhite);
    // CMemDC reads the background colour in its constructor, so the colour is set before this.
    // Being declared after target, dc is destroyed first and can still draw on it.
    CMemDC dc(&target, rect());
    QPainter& painter = dc.Painter();

    painter.setPen(colors::kBlack);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the rectangle's right and bottom, hence the
    // smaller size.
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), kCornerRadius, kCornerRadius);

    const bool focused = hasFocus();
    const bool selected = isDown();
    const bool pressedOrFocused = focused || selected || IsDefault();
    const QRect face = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    DrawFaceGradient(painter, face, m_hovered, pressedOrFocused);
    // Hover wins over focus, so a focused button under the pointer gets the orange frame.
    if (m_hovered || focused) DrawInnerFrame(painter, face, m_hovered ? kHoverPens : kFocusPens);

    if (text().isEmpty()) return;
    painter.setFont(MakeFont(TextFont(GetLocaleClass())));
    // The caption moves one pixel right and down while the button is held, as if pushed in.
    const QRect textRect = selected ? rect().translated(1, 1) : rect();
    if (!isEnabled()) {
        DrawDisabledText(painter, textRect, Qt::AlignCenter, text());
        return;
    }
    painter.setPen(colors::kBlack);
    painter.drawText(textRect, Qt::AlignCenter, text());
}

// The window system reports hover 1 ms after the first move; here it is reported at once.
void CXPButton::PointerMoved(const QPoint& pos) {
    // Only the first move inside the button gets past this test; later ones cause no repaint until
    // leaveEvent clears m_tracking.
    if (m_tracking || !rect().contains(pos)) return;
    m_tracking = true;
    m_hovered = true;
    update();
}

void CXPButton::enterEvent(QEnterEvent* event) {
    PointerMoved(event->position().toPoint());
    COwnerDrawnButton::enterEvent(event);
}

void CXPButton::mouseMoveEvent(QMouseEvent* event) {
    PointerMoved(event->position().toPoint());
    COwnerDrawnButton::mouseMoveEvent(event);
}

void CXPButton::leaveEvent(QEvent* event) {
    m_tracking = false;
    m_hovered = false;
    update();
    COwnerDrawnButton::leaveEvent(event);
}
