#pragma once
// The save dialog of the program: the file dialog that asks where a file goes, run through the
// modal seam (ModalUi::RunDialog) so that a test can drive it. The dialog refuses names it cannot
// stand behind and stays open, telling the user why: a folder shown that is no folder of the
// file system (the computer's list of drives), a folder that does not exist, and an existing file
// the user does not want replaced.

#include <QString>
#include <optional>

class QWidget;

struct SaveFileRequest {
    QString filterName;     // shown in the list of file types
    QString filterPattern;  // "*.txt"
    QString fileName;       // proposed in the name box
    QString extension;      // added to a name typed without one
    // Where the dialog opens; empty leaves the choice to the dialog.
    QString initialFolder;
};

// The shown text when the folder in view is no file-system folder.
inline constexpr const char* kNotAFileSystemFolder =
    "You cannot save on the folder specified. Please choose another location";

// The native path the user accepted; nullopt when the dialog was cancelled.
std::optional<QString> AskSaveFileName(QWidget* owner, const SaveFileRequest& request);

// The user's documents folder when the system names one that exists; "" otherwise.
QString UserDocumentsFolder();

// The folder a save dialog shows is one files can be written into: a folder of the file system,
// not a virtual list such as the computer's drives (shown with an empty path).
bool IsFileSystemFolder(const QString& shownFolder);
