/*
 * Paints a pixmap unscaled and turns a left click into a command for the page.
 */
#include "ui/framework/CPicture.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/CommandTarget.h"
#include "ui/controls/ControlStyle.h"

void CPicture::Create(unsigned style, const QRect& rect, QWidget* parent, int id) {
    setFocusPolicy(Qt::NoFocus);
    PlaceControl(this, style, rect, parent, id);
    // Without Notify the widget gets no mouse events, so mouseReleaseEvent never sends a command.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(style & ctlstyle::Notify));
}

void CPicture::SetPicture(const QPixmap& picture) {
    m_picture = picture;
    // Uses logical size: 200 x 100 pixels at ratio 2 give 100 x 50. A null picture keeps the old
    // size.
    if (!picture.isNull()) resize(picture.deviceIndependentSize().toSize());
    update();
}

void CPicture::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void CPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        SendCommand(this, kStnClicked);
    }
}
