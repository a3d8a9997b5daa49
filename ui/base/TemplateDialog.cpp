/*
 * Creates the widgets of a dialog template once, in the constructor, and records those with an id
 * for Control. The widgets are children of the dialog, so Qt deletes them with it and the map owns
 * nothing. Button clicks run through OnButton to done, which makes the control id the dialog's
 * result.
 */
#include "ui/base/TemplateDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "ui/base/ModalUi.h"
#include "ui/base/ResourceLibrary.h"

TemplateDialog::TemplateDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_templateId(templateId) {
    Build();
}

QWidget* TemplateDialog::Control(int id) const {
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// QDialog's own version would end with Rejected (0) instead of IDCANCEL.
void TemplateDialog::reject() { done(IDCANCEL); }

void TemplateDialog::OnButton(int id) { done(id); }

void TemplateDialog::Build() {
    const DialogTemplate* dialog = LoadDialogTemplate(m_templateId);
    // The title, the size and the control map then stay as the constructor left them.
    if (!dialog) return;
    setWindowTitle(LoadText(dialog->titleId));
    setFixedSize(dialog->size);

    // A radio button flagged "group" starts a new set of buttons of which one is checked.
    QButtonGroup* radios = nullptr;
    for (const DialogControl& c : dialog->controls) {
        const QString text = c.textId ? LoadText(c.textId) : QString();
        QWidget* control = nullptr;
        if (c.kind == u"static") {
            auto* label = new QLabel(text, this);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            control = label;
        } else if (c.kind == u"button") {
            auto* button = new QPushButton(text, this);
            button->setDefault(c.Has(QStringLiteral("default")));
            // Keeps the default role on the flagged button; an auto-default button would take it
            // over on getting the focus.
            button->setAutoDefault(false);
            // Copied because c refers into the bundle's template, which the click may outlive.
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
            control = button;
        } else if (c.kind == u"checkbox") {
            control = new QCheckBox(text, this);
        } else if (c.kind == u"radio") {
            auto* radio = new QRadioButton(text, this);
            // The first radio button opens a set even without the flag. With A, B, C (group), D
            // the sets are A-B and C-D; without button groups Qt would make all four exclude each
            // other.
            if (!radios || c.Has(QStringLiteral("group"))) radios = new QButtonGroup(this);
            radios->addButton(radio);
            control = radio;
        } else if (c.kind == u"edit") {
            if (c.Has(QStringLiteral("multiline"))) {
                control = new QPlainTextEdit(this);
            } else {
                control = new QLineEdit(this);
            }
        } else if (c.kind == u"progress") {
            auto* bar = new QProgressBar(this);
            bar->setTextVisible(false);
            control = bar;
        }
        // A control of an unknown kind is left out without a message.
        if (!control) continue;
        control->setGeometry(c.rect);
        control->setEnabled(!c.Has(QStringLiteral("disabled")));
        // If two controls share an id, the later one is found.
        if (c.id != -1) m_controls[c.id] = control;
    }
}
