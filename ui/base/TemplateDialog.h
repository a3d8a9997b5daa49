#pragma once
// A modal dialog built from a dialog template of the resource bundle: its title, its size and
// every control at its rectangle with its text. A push button closes the dialog with its own id
// as the result, as the program's callers expect (1 for OK, 2 for Cancel); Escape closes it
// with 2. Run it through ModalUi::RunDialog.

#include <QDialog>

class TemplateDialog : public QDialog {
public:
    // A template missing from the bundle gives an empty dialog that closes with Cancel.
    TemplateDialog(int templateId, QWidget* parent);

    // The control of that id; nullptr for one the template does not have.
    QWidget* Control(int id) const;

    void reject() override;
};
