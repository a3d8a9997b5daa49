#pragma once
// The link button of the status page: the caption starts at a settable x and 5 pixels from the
// top; it never shows the hover colour nor the hand, and repaints on every pointer move over it.

#include "ui/controls/CLinkButton.h"

class CStatusLink : public CLinkButton {
    Q_OBJECT
public:
    CStatusLink() = default;

    // x of the caption; values below 10 become 10 (4 until first set).
    void SetTextLeft(int pixels);
    // A thin 3D frame while pressed.
    void SetDrawBorder(bool drawBorder, bool repaint = true);

protected:
    CaptionPlace PlaceCaption(const QRect& client) const override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int m_textLeft = 4;
};
