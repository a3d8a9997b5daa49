#include "ui/framework/ModalUi.h"

#include <QDialog>
#include <QMessageBox>

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

namespace {

class RealModalUi : public ModalUi {
public:
    int MessageBox(QWidget* parent, const QString& text, MbButtons buttons, MbIcon icon) override {
        QMessageBox box(parent);
        box.setWindowTitle(LoadProgramText(IDS_PROG_TITLE));
        box.setText(text);
        switch (icon) {
            case MbIcon::None:
                break;
            case MbIcon::Information:
                box.setIcon(QMessageBox::Information);
                break;
            case MbIcon::Question:
                box.setIcon(QMessageBox::Question);
                break;
            case MbIcon::Warning:
                box.setIcon(QMessageBox::Warning);
                break;
            case MbIcon::Error:
                box.setIcon(QMessageBox::Critical);
                break;
        }
        switch (buttons) {
            case MbButtons::Ok:
                box.setStandardButtons(QMessageBox::Ok);
                break;
            case MbButtons::OkCancel:
                box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
                break;
            case MbButtons::YesNo:
                box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                break;
        }
        switch (box.exec()) {
            case QMessageBox::Ok:
                return IDOK;
            case QMessageBox::Yes:
                return IDYES;
            case QMessageBox::No:
                return IDNO;
            default:
                return buttons == MbButtons::YesNo ? IDNO : IDCANCEL;
        }
    }

    int RunDialog(QDialog& dialog) override { return dialog.exec(); }
};

}  // namespace

ModalUi& ModalUi::Get() {
    static RealModalUi real;
    return InstalledOr(real);
}
