#pragma once
// Every message box and modal dialog of the program goes through here, so that tests can answer
// them with a script. A modal box runs a nested event loop: poll ticks go on while it is open.
// VELUNDER_MESSAGEBOX=stderr answers every box without a display: caption and text go to standard
// error and the box's first button is taken (OK, Yes); dialogs are not shown.

#include <QString>

#include "platform/Replaceable.h"

class QDialog;
class QWidget;

// The results a box or dialog closes with, numbered as the program's callers expect them.
enum ModalResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
// What RunDialog gives for a dialog that no one could see or answer. Every caller takes it as
// the dialog's Cancel, so that a flow that shows its screens again after other closes ends.
inline constexpr int kDialogNotShown = -1;

enum class MbButtons { Ok, OkCancel, YesNo };
enum class MbIcon { None, Information, Question, Warning, Error };

class ModalUi : public platform::Replaceable<ModalUi> {
public:
    virtual ~ModalUi() = default;
    // Shows text with the program's title as caption; returns the button pressed.
    virtual int MessageBox(QWidget* parent, const QString& text, MbButtons buttons,
                           MbIcon icon) = 0;
    // The same under a caption of the caller's: the installation launcher's boxes carry their
    // own. Unless overridden, the caption is dropped and MessageBox shows the text.
    virtual int CaptionedMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                    MbButtons buttons, MbIcon icon);
    // Runs the dialog modally; returns its result code, or kDialogNotShown.
    virtual int RunDialog(QDialog& dialog) = 0;

    // The one in use: real boxes unless a test installed another.
    static ModalUi& Get();
    // False when boxes are answered without showing anything, so no display is needed.
    static bool ShowsOnScreen();
    // The one that shows nothing: boxes go to standard error, dialogs are not shown. For
    // boxes that cannot be shown because there is no display.
    static ModalUi& Unattended();
};
