/*
 * Redirects one round of painting through an off-screen pixmap. The constructor sizes the pixmap
 * and copies the target's drawing state, callers draw through Painter(), and the destructor puts
 * the result on the target, which must stay active until then. When no pixmap is made, m_memory
 * stays empty and Painter() hands out the target itself.
 */
#include "ui/controls/CMemDC.h"

#include <QPaintDevice>
#include <QPaintEngine>

namespace {

// The target's clip box in device pixels: the clip set on the painter, else the part of the
// device being painted, else the whole device.
QRect DeviceClipBox(const QPainter& target) {
    if (target.hasClipping()) {
        return target.worldTransform().mapRect(target.clipBoundingRect()).toAlignedRect();
    }
    const QPaintEngine* engine = target.paintEngine();
    if (engine && !engine->systemClip().isEmpty()) return engine->systemClip().boundingRect();
    const QPaintDevice* device = target.device();
    return QRect(0, 0, device->width(), device->height());
}

}  // namespace

CMemDC::CMemDC(QPainter* target, const QRect& rect) : m_target(target) {
    if (target->device()->devType() == QInternal::Printer) return;
    m_deviceRect = rect.isEmpty() ? DeviceClipBox(*target) : target->worldTransform().mapRect(rect);
    if (m_deviceRect.isEmpty()) return;

    const qreal ratio = target->device()->devicePixelRatioF();
    m_bitmap = QPixmap(m_deviceRect.size() * ratio);
    m_bitmap.setDevicePixelRatio(ratio);
    m_bitmap.fill(target->background().color());

    m_memory.emplace(&m_bitmap);
    // The target's transform applies first, then the shift to the bitmap's origin: without a
    // transform and with a rectangle at (20, 10), the point (25, 12) lands on (5, 2).
    m_memory->setTransform(target->worldTransform() *
                           QTransform::fromTranslate(-m_deviceRect.x(), -m_deviceRect.y()));
    m_memory->setFont(target->font());
    m_memory->setPen(target->pen());
    m_memory->setBrush(target->brush());
    m_memory->setBackground(target->background());
    m_memory->setBackgroundMode(target->backgroundMode());
}

CMemDC::~CMemDC() {
    if (!m_memory) return;
    // Painting on the pixmap has to end before the pixmap can serve as a source.
    m_memory->end();
    m_target->save();
    // m_deviceRect already includes the target's transform, which would otherwise be applied
    // twice.
    m_target->resetTransform();
    m_target->drawPixmap(m_deviceRect.topLeft(), m_bitmap);
    m_target->restore();
}
