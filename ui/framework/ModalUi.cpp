/*
 * Gives the program one place to open message boxes and dialogs, so that tests can answer them
 * without a user. Callers go through Get(), which returns the installed replacement or else the Qt
 * implementation. A scripted one installs itself on construction, records the text of each box and
 * replies from its queue of answers.
 */
#include "ui/framework/ModalUi.h"

#include <QDialog>
#include <QMessageBox>
#include <utility>

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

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
                // Reached by Cancel or by a result not listed above; a Yes/No box has no Cancel,
                // so there it counts as No.
                return buttons == MbButtons::YesNo ? IDNO : IDCANCEL;
        }
    }

    int RunDialog(QDialog& dialog) override { return dialog.exec(); }
};

// Not owned: whoever installs an object must clear this before the object goes.
ModalUi* g_installed = nullptr;

}  // namespace

ModalUi& ModalUi::Get() {
    static RealModalUi real;
    return g_installed ? *g_installed : real;
}

void ModalUi::Install(ModalUi* ui) { g_installed = ui; }

ScriptedModalUi::ScriptedModalUi() { Install(this); }

// Brings back the Qt implementation, not an earlier replacement, so the lifetimes of scripted ones
// must not overlap.
ScriptedModalUi::~ScriptedModalUi() { Install(nullptr); }

int ScriptedModalUi::MessageBox(QWidget*, const QString& text, MbButtons buttons, MbIcon) {
    return Answer(text, buttons == MbButtons::Ok ? IDOK : IDCANCEL);
}

int ScriptedModalUi::RunDialog(QDialog& dialog) { return Answer(dialog.windowTitle(), IDCANCEL); }

// Records the text, runs whileOpen, and only then takes an answer. With answers IDYES, IDNO, a box
// opened from whileOpen gets IDYES and the outer box IDNO.
int ScriptedModalUi::Answer(const QString& shownText, int unscripted) {
    shown.push_back(shownText);
    // A box opened from inside whileOpen must not run it again.
    if (auto run = std::exchange(whileOpen, nullptr)) {
        run();
        // Put back for the next box, replacing anything run() assigned to it.
        whileOpen = std::move(run);
    }
    if (answers.empty()) return unscripted;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}
