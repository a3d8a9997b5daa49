#pragma once
// A rounded push button with a 64-band gradient face, an orange inner frame while the pointer is
// over it and a blue one while it has the focus. Painted off-screen (CMemDC) so it never flickers.

#include "ui/base/LocaleClass.h"
#include "ui/controls/COwnerDrawnButton.h"

class CXPButton : public COwnerDrawnButton {
    Q_OBJECT
public:
    // A default push button (ctlstyle::DefaultButton) shows the pressed-or-focused face.
    CXPButton() = default;

    bool IsHovered() const { return m_hovered; }

    static FontSpec TextFont(LocaleClass localeClass);
    // Colour of gradient band 0..63 of the face.
    static QColor BandColor(int band, bool hovered, bool pressedOrFocused);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void PointerMoved(const QPoint& pos);

    bool m_hovered = false;
    bool m_tracking = false;
};
