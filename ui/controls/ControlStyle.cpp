#include "ui/controls/ControlStyle.h"

#include <QWidget>

#include "ui/controls/CommandTarget.h"

void PlaceControl(QWidget* control, unsigned style, const QRect& rect, QWidget* parent, int id) {
    control->setParent(parent);
    control->setGeometry(rect);
    SetControlId(control, id);
    control->setEnabled(!(style & ctlstyle::Disabled));
    // A control that takes the focus at all takes it on a click; only tab stops take it by key.
    if (control->focusPolicy() != Qt::NoFocus) {
        control->setFocusPolicy((style & ctlstyle::TabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    }
    control->setVisible(style & ctlstyle::Visible);
}

Qt::Alignment TextAlignment(unsigned style) {
    if (style & ctlstyle::Center) return Qt::AlignHCenter;
    if (style & ctlstyle::Right) return Qt::AlignRight;
    return Qt::AlignLeft;
}
