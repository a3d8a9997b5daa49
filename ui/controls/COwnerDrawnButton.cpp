/*
 * Turns clicks on a self-painted button into commands for its page. Mouse tracking is on so that
 * moves arrive without a button held, which a hover look needs.
 */
#include "ui/controls/COwnerDrawnButton.h"

#include "ui/controls/CommandTarget.h"
#include "ui/controls/ControlStyle.h"

COwnerDrawnButton::COwnerDrawnButton() {
    setMouseTracking(true);
    connect(this, &QAbstractButton::clicked, this, [this] { SendCommand(this, kBnClicked); });
}

void COwnerDrawnButton::Create(const QString& text, unsigned style, const QRect& rect,
                               QWidget* parent, int id) {
    m_default = style & ctlstyle::DefaultButton;
    setText(text);
    PlaceControl(this, style, rect, parent, id);
}
