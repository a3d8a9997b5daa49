/*
 * Carries notifications from a control up to its page. The id is kept as a dynamic property, so
 * any widget can have one without a common base class.
 */
#include "ui/controls/CommandTarget.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kIdProperty = "vlnControlId";
}

void SetControlId(QWidget* control, int id) { control->setProperty(kIdProperty, id); }

int ControlId(const QWidget* control) {
    const QVariant id = control->property(kIdProperty);
    return id.isValid() ? id.toInt() : kNoControlId;
}

QWidget* FindControl(const QWidget* parent, int id) {
    // With duplicate ids the first child found wins; kNoControlId matches a child that was given
    // no id.
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (ControlId(child) == id) return child;
    }
    return nullptr;
}

CommandTarget* FindCommandTarget(const QWidget* control) {
    // The search starts at the parent, so a control is never its own target.
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto* target = dynamic_cast<CommandTarget*>(w)) return target;
    }
    return nullptr;
}

bool SendCommand(const QWidget* control, int code) {
    CommandTarget* target = FindCommandTarget(control);
    if (!target) return false;
    target->OnCommand(ControlId(control), code);
    return true;
}
