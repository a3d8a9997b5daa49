#pragma once
// The window system's look of disabled text: embossed, once in the 3D highlight one pixel down
// and right, then in the 3D shadow colour on top.

#include <QRect>
#include <QString>

class QPainter;

void DrawDisabledText(QPainter& painter, const QRect& rect, int flags, const QString& text);
