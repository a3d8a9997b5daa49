#include "ui/framework/CLoadBar.h"

#include <QPainter>
#include <algorithm>

#include "ui/controls/ControlStyle.h"

namespace {
constexpr int kLimitMax = 0xFFFF;
constexpr QColor kTrough{236, 236, 236};
constexpr QColor kFrame{128, 128, 128};
}  // namespace

void CLoadBar::Create(unsigned style, const QRect& rect, QWidget* parent, int id) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    PlaceControl(this, style, rect, parent, id);
}

// The status page sets range, position and colour at every poll: only a change is repainted.
void CLoadBar::SetRange(int low, int high) {
    low = std::clamp(low, 0, kLimitMax);
    high = std::clamp(high, 0, kLimitMax);
    if (low == m_low && high == m_high) return;
    m_low = low;
    m_high = high;
    update();
    SetPosition(m_position);
}

void CLoadBar::SetPosition(int position) {
    const int clamped = std::clamp(position, m_low, std::max(m_low, m_high));
    if (clamped == m_position) return;
    m_position = clamped;
    update();
}

void CLoadBar::SetBarColor(const QColor& colour) {
    if (colour == m_colour) return;
    m_colour = colour;
    update();
}

void CLoadBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kTrough);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    if (m_high > m_low && m_position > m_low) {
        // Multiplied before dividing, in 64 bits against overflow: width 198, range 0 to 100 and
        // position 50 give 99.
        const int width = static_cast<int>(static_cast<long long>(inner.width()) *
                                           (m_position - m_low) / (m_high - m_low));
        painter.fillRect(QRect(inner.left(), inner.top(), width, inner.height()), m_colour);
    }
    painter.setPen(kFrame);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
