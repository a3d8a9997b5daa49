/*
 * Draws the same text in two passes inside save and restore, so the caller's pen comes back
 * unchanged.
 */
#include "ui/controls/DisabledText.h"

#include <QPainter>

#include "ui/controls/ControlColors.h"

void DrawDisabledText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
    painter.save();
    painter.setPen(colors::k3dHighlight);
    painter.drawText(rect.translated(1, 1), flags, text);
    painter.setPen(colors::k3dShadow);
    painter.drawText(rect, flags, text);
    painter.restore();
}
