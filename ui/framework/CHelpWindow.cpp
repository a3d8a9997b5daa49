/*
 * Shows help topics by routing the text browser's resource requests into the open ChmFile.
 * ShowTopic makes sure the right file is open, and setSource then fetches the page through
 * loadResource.
 */
#include "ui/framework/CHelpWindow.h"

#include <QUrl>

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CHelpWindow::CHelpWindow() {
    setWindowTitle(LoadProgramText(IDS_PROG_TITLE));
    setOpenLinks(true);
    setOpenExternalLinks(false);
    resize(640, 480);
}

bool CHelpWindow::ShowTopic(const QString& nativeFilePath, const QString& topic) {
    if (nativeFilePath != m_filePath || !m_file) {
        // Opened into a local first, so a failed open leaves the current file in use.
        auto file = ChmFile::Open(nativeFilePath.toStdString());
        if (!file) return false;
        m_file = std::move(file);
        m_filePath = nativeFilePath;
    }
    if (!m_file->Read(topic.toStdString())) return false;
    setSource(QUrl(topic), QTextDocument::HtmlResource);
    return true;
}

QVariant CHelpWindow::loadResource(int type, const QUrl& name) {
    if (m_file) {
        if (const auto bytes = m_file->Read(name.path().toStdString())) {
            // This constructor copies the bytes, which is needed because the buffer ends with this
            // block.
            return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
        }
    }
    return QTextBrowser::loadResource(type, name);
}
