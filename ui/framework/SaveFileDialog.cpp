#include "ui/framework/SaveFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStandardPaths>

#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

namespace {

// Qt's own dialog, never the desktop's: only this one lets the program look at a name before
// it is accepted, and its questions then go through the modal seam like every other box.
class CSaveFileDialog : public QFileDialog {
public:
    CSaveFileDialog(QWidget* owner, const SaveFileRequest& request) : QFileDialog(owner) {
        setOption(DontUseNativeDialog);
        // Asked below through the modal seam, not by Qt's own box.
        setOption(DontConfirmOverwrite);
        setAcceptMode(AcceptSave);
        setFileMode(AnyFile);
        // The list shows the description alone; the pattern is the one given.
        setOption(HideNameFilterDetails);
        setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern +
                      QStringLiteral(")"));
        setDefaultSuffix(request.extension);
        if (!request.initialFolder.isEmpty()) setDirectory(request.initialFolder);
        selectFile(request.fileName);
    }

    void accept() override {
        if (!IsFileSystemFolder(ShownFolder())) {
            Refuse(QString::fromUtf8(kNotAFileSystemFolder), MbButtons::Ok);
            return;
        }
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QFileInfo chosen(files.first());
        if (chosen.isDir()) {
            // A folder typed as the name: the dialog goes there, as its own accept would.
            QFileDialog::accept();
            return;
        }
        if (!QFileInfo(chosen.path()).isDir()) {
            Refuse(LoadText(IDS_SAVE_FOLDER_MISSING), MbButtons::Ok);
            return;
        }
        if (chosen.exists() &&
            Refuse(LoadText(IDS_SAVE_ASK_REPLACE), MbButtons::YesNo, MbIcon::Warning) != IDYES) {
            return;
        }
        QFileDialog::accept();
    }

private:
    // The folder in view as the dialog's file list holds it: directory() cannot tell the list of
    // drives (an empty path) from the current folder.
    QString ShownFolder() const {
        if (const auto* model = findChild<QFileSystemModel*>()) return model->rootPath();
        return directory().absolutePath();
    }

    int Refuse(const QString& text, MbButtons buttons, MbIcon icon = MbIcon::Error) {
        return ModalUi::Get().MessageBox(this, text, buttons, icon);
    }
};

}  // namespace

std::optional<QString> AskSaveFileName(QWidget* owner, const SaveFileRequest& request) {
    CSaveFileDialog dialog(owner, request);
    if (ModalUi::Get().RunDialog(dialog) != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first();
}

QString UserDocumentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

bool IsFileSystemFolder(const QString& shownFolder) {
    return !shownFolder.isEmpty() && QFileInfo(shownFolder).isDir();
}
