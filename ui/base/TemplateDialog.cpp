#include "ui/base/TemplateDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "ui/base/ModalUi.h"
#include "ui/base/ResourceLibrary.h"

namespace {

constexpr const char* kIdProperty = "templateControlId";

QWidget* MakeControl(const DialogControl& control, QDialog* dialog) {
    const QString text = control.textId != 0 ? LoadText(control.textId) : QString();
    if (control.kind == QLatin1String("button")) {
        auto* button = new QPushButton(text, dialog);
        button->setDefault(control.Has(QStringLiteral("default")));
        const int id = control.id;
        QObject::connect(button, &QPushButton::clicked, dialog, [dialog, id] { dialog->done(id); });
        return button;
    }
    if (control.kind == QLatin1String("checkbox")) return new QCheckBox(text, dialog);
    if (control.kind == QLatin1String("radio")) return new QRadioButton(text, dialog);
    if (control.kind == QLatin1String("edit")) return new QLineEdit(text, dialog);
    if (control.kind == QLatin1String("progress")) return new QProgressBar(dialog);
    auto* label = new QLabel(text, dialog);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

TemplateDialog::TemplateDialog(int templateId, QWidget* parent) : QDialog(parent) {
    const DialogTemplate* dialogTemplate = LoadDialogTemplate(templateId);
    if (!dialogTemplate) return;
    setWindowTitle(LoadText(dialogTemplate->titleId));
    setFixedSize(dialogTemplate->size);
    for (const DialogControl& control : dialogTemplate->controls) {
        QWidget* widget = MakeControl(control, this);
        widget->setGeometry(control.rect);
        widget->setEnabled(!control.Has(QStringLiteral("disabled")));
        widget->setProperty(kIdProperty, control.id);
    }
}

QWidget* TemplateDialog::Control(int id) const {
    if (id < 0) return nullptr;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property(kIdProperty).toInt() == id) return child;
    }
    return nullptr;
}

// Escape and the close box answer as the Cancel button does.
void TemplateDialog::reject() { done(IDCANCEL); }
