/*
 * Shows modal boxes and dialogs through Qt, or answers them unseen by printing their text and
 * taking a fixed answer. In both variants MessageBox only adds the program title and hands on to
 * CaptionedMessageBox, so a box's answer is decided in one place. ModalUi::Get chooses between
 * them from an environment variable, which it reads again on each call. ShowsOnScreen repeats that
 * choice and compares addresses, so it relies on Real() giving the same object each time.
 */
#include "ui/base/ModalUi.h"

#include <QDialog>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/RegistryStore.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

namespace {

class RealModalUi : public ModalUi {
public:
    int MessageBox(QWidget* parent, const QString& text, MbButtons buttons, MbIcon icon) override {
        return CaptionedMessageBox(parent, LoadProgramText(IDS_PROG_TITLE), text, buttons, icon);
    }

    int CaptionedMessageBox(QWidget* parent, const QString& caption, const QString& text,
                            MbButtons buttons, MbIcon icon) override {
        QMessageBox box(parent);
        box.setWindowTitle(caption);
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
        // Cancel has no case of its own and falls to the default with any other close. For a YesNo
        // box the default is IDNO, so closing without an answer never counts as consent.
        switch (RunLoop(box)) {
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

    int RunDialog(QDialog& dialog) override { return RunLoop(dialog); }

private:
    // The box's event loop goes on polling and may write the stores, and the user may take
    // minutes: no read lock of the code that opened it is held meanwhile.
    static int RunLoop(QDialog& dialog) {
        // Must be a named local: it is destroyed only after exec has returned, so the pause spans
        // the whole nested loop.
        platform::RegistryReadPause noHeldReads;
        return dialog.exec();
    }
};

// For unattended runs and tests of whole programs, where no one can press a button.
class StderrModalUi : public ModalUi {
public:
    int MessageBox(QWidget* parent, const QString& text, MbButtons buttons, MbIcon icon) override {
        return CaptionedMessageBox(parent, LoadProgramText(IDS_PROG_TITLE), text, buttons, icon);
    }

    int CaptionedMessageBox(QWidget*, const QString& caption, const QString& text,
                            MbButtons buttons, MbIcon) override {
        Print(caption + QStringLiteral(": ") + text);
        // OkCancel also gives IDOK, so an unattended run goes ahead with whatever the box asked
        // about.
        return buttons == MbButtons::YesNo ? IDYES : IDOK;
    }

    int RunDialog(QDialog& dialog) override {
        Print(dialog.windowTitle() + QStringLiteral(": (dialog not shown)"));
        return kDialogNotShown;
    }

private:
    static void Print(const QString& line) {
        // The temporary from toUtf8 lives until the end of this statement, so constData stays
        // valid for the call.
        std::fprintf(stderr, "%s\n", line.toUtf8().constData());
        std::fflush(stderr);
    }
};

RealModalUi& Real() {
    static RealModalUi real;
    return real;
}

// Only the exact value counts: unset, empty or "STDERR" all leave the real boxes in use.
bool AnswersOnStderr() {
    const char* mode = std::getenv("VELUNDER_MESSAGEBOX");
    return mode && std::strcmp(mode, "stderr") == 0;
}

}  // namespace

// A subclass whose MessageBox forwards here must override this too, as both classes above do;
// otherwise the two call each other without end.
int ModalUi::CaptionedMessageBox(QWidget* parent, const QString&, const QString& text,
                                 MbButtons buttons, MbIcon icon) {
    return MessageBox(parent, text, buttons, icon);
}

ModalUi& ModalUi::Unattended() {
    static StderrModalUi unattended;
    return unattended;
}

ModalUi& ModalUi::Get() { return InstalledOr(AnswersOnStderr() ? Unattended() : Real()); }

// An installed replacement is a different object from Real(), so it counts as not showing on
// screen.
bool ModalUi::ShowsOnScreen() { return &Get() == &Real(); }
