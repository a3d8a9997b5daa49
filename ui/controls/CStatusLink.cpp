/*
 * Places a link button's caption from a settable left edge and a fixed top, and repaints when
 * either the edge or the pointer moves.
 */
#include "ui/controls/CStatusLink.h"

#include <algorithm>

namespace {
constexpr int kSmallestTextLeft = 10;
constexpr int kCaptionTop = 5;
}  // namespace

void CStatusLink::SetTextLeft(int pixels) {
    m_textLeft = std::max(pixels, kSmallestTextLeft);
    update();
}

void CStatusLink::SetDrawBorder(bool drawBorder, bool repaint) {
    CLinkButton::SetDrawBorder(drawBorder);
    if (repaint) update();
}

CLinkButton::CaptionPlace CStatusLink::PlaceCaption(const QRect& client) const {
    QRect r = client;
    // setLeft moves the left edge only, so a larger value narrows the space in which the caption
    // wraps.
    r.setLeft(m_textLeft);
    r.setTop(kCaptionTop);
    return {r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap};
}

void CStatusLink::mouseMoveEvent(QMouseEvent* event) {
    update();
    CLinkButton::mouseMoveEvent(event);
}
