#pragma once
// The link button of the menus and information pages: the caption starts at x = 50 whatever the
// icon, turns blue while the pointer is over it, and the pointer becomes a hand.

#include "ui/controls/CLinkButton.h"

class CTaskLink : public CLinkButton {
    Q_OBJECT
public:
    CTaskLink();

    // Re-evaluates the hover look for a pointer at pos (client coordinates) with the buttons held.
    void TrackPointer(const QPoint& pos, Qt::MouseButtons buttons);

protected:
    CaptionPlace PlaceCaption(const QRect& client) const override;

    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
};
