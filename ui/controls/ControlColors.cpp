/*
 * Changes a copy of the control's palette and applies it in one step, leaving the other roles as
 * they were.
 */
#include "ui/controls/ControlColors.h"

#include <QPalette>
#include <QWidget>

void SetControlColors(QWidget* control, const QColor& text, const QColor& ground) {
    QPalette palette = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            palette.setColor(group, role, text);
        }
    }
    // Without a group, setColor covers the disabled state too, so the ground stays the same there.
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::Base, ground);
    control->setPalette(palette);
}
