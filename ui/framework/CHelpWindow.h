#pragma once
// A window showing the topics of a compiled help file; links between topics stay inside it.

#include <QTextBrowser>
#include <memory>

#include "ui/framework/ChmFile.h"

class CHelpWindow : public QTextBrowser {
    Q_OBJECT
public:
    CHelpWindow();

    // Opens the topic in the file; false when the file or the topic cannot be read, in which
    // case the window keeps what it showed.
    bool ShowTopic(const QString& nativeFilePath, const QString& topic);

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::unique_ptr<ChmFile> m_file;
    QString m_filePath;
};
