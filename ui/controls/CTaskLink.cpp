/*
 * Keeps the hover look in step with the pointer, the focus, the enabled state and the window's
 * activation. Enter and move events go through TrackPointer, which can switch the look on or off;
 * the other handlers only switch it off. Each handler then passes its event on to CLinkButton.
 */
#include "ui/controls/CTaskLink.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

namespace {
constexpr int kCaptionLeft = 50;
}

CTaskLink::CTaskLink() { setCursor(Qt::PointingHandCursor); }

void CTaskLink::TrackPointer(const QPoint& pos, Qt::MouseButtons buttons) {
    // A drag that started elsewhere does not light the link up.
    if ((buttons & Qt::LeftButton) && !IsHovered()) return;
    // The position is tested because Qt keeps sending moves to a pressed widget after the pointer
    // has left it.
    SetHover(isEnabled() && rect().contains(pos) && window()->isActiveWindow());
}

CLinkButton::CaptionPlace CTaskLink::PlaceCaption(const QRect& client) const {
    QRect r = client;
    r.setLeft(kCaptionLeft);
    return {r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap};
}

void CTaskLink::enterEvent(QEnterEvent* event) {
    TrackPointer(event->position().toPoint(), QApplication::mouseButtons());
    CLinkButton::enterEvent(event);
}

void CTaskLink::mouseMoveEvent(QMouseEvent* event) {
    TrackPointer(event->position().toPoint(), event->buttons());
    CLinkButton::mouseMoveEvent(event);
}

void CTaskLink::leaveEvent(QEvent* event) {
    SetHover(false);
    CLinkButton::leaveEvent(event);
}

void CTaskLink::focusOutEvent(QFocusEvent* event) {
    SetHover(false);
    CLinkButton::focusOutEvent(event);
}

void CTaskLink::changeEvent(QEvent* event) {
    // Enabling the link does not light it up; that waits for the next enter or move event.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) SetHover(false);
    CLinkButton::changeEvent(event);
}

bool CTaskLink::event(QEvent* event) {
    // The window can lose activation while the pointer rests on the link, with no leave event to
    // clear the look.
    if (event->type() == QEvent::WindowDeactivate) SetHover(false);
    return CLinkButton::event(event);
}
