/*
 * Writes the tray's visible state to a file named by an environment variable, and does nothing
 * when that is unset.
 */
#include "tray/TrayStateFile.h"

#include <QSaveFile>

namespace tray {

TrayStateFile::TrayStateFile() : m_path(qEnvironmentVariable("VELUNDER_TRAY_STATE")) {}

void TrayStateFile::Write(PowerState state, const QString& tooltip) {
    if (m_path.isEmpty()) return;
    ++m_ticks;
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QString text = QStringLiteral("tick=%1\n").arg(m_ticks);
    text += QStringLiteral("icon=%1\n").arg(QLatin1String(PowerStateName(state)));
    // The tooltip has several lines; joining them keeps one key per line.
    text += QStringLiteral("tooltip=%1\n").arg(QString(tooltip).replace('\n', " | "));
    file.write(text.toUtf8());
    file.commit();
}

}  // namespace tray
