/*
 * Lets another process on the session bus bring the window forward.
 */
#include "ui/app/RaiseService.h"

#include <QDBusConnection>
#include <QWidget>

namespace {

constexpr const char* kBusName = "org.velunder.Velunder";
constexpr const char* kObjectPath = "/";

}  // namespace

RaiseService::RaiseService(QWidget* window) : m_window(window) {}

bool RaiseService::Register() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object comes before the name, so a caller that sees the name finds the object there.
    return bus.isConnected() &&
           bus.registerObject(kObjectPath, this, QDBusConnection::ExportScriptableSlots) &&
           bus.registerService(kBusName);
}

void RaiseService::Raise() {
    // Clears only the minimized bit; a maximized window stays maximized.
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
