#pragma once
// An off-screen surface for one paint: while it lives, drawing goes to a bitmap the size of the
// rectangle, filled with the target's ground colour and in the target's coordinates; when it
// ends, the bitmap is copied onto the target in one step, so a repaint never flickers. On a
// printer it draws to the target directly.

#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <optional>

class CMemDC {
public:
    // rect is in the target's coordinates; empty means the part of the target being painted.
    explicit CMemDC(QPainter* target, const QRect& rect = QRect());
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    QPainter& Painter() { return m_memory ? *m_memory : *m_target; }
    QPainter* operator->() { return &Painter(); }

private:
    QPainter* m_target;
    QRect m_deviceRect;
    QPixmap m_bitmap;
    std::optional<QPainter> m_memory;
};
