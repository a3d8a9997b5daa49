#pragma once
// Rectangles are given as the window system gives them: left, top, right and bottom in client
// pixels, right and bottom just outside. Every control and page turns them into QRect here.

#include <QRect>

// An inverted rectangle (right < left) keeps its numbers and so covers no area.
constexpr QRect RectFromLTRB(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}
