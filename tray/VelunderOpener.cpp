/*
 * Shows the main window by a bus call if possible, or else by starting the program. Any failure on
 * the bus, from no connection to an error reply, leads to the start; without an installation
 * folder nothing happens.
 */
#include "tray/VelunderOpener.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <optional>
#include <string>

#include "core/OsHelpers.h"
#include "maker/InstallFolder.h"

namespace tray {

namespace {

constexpr const char* kVelunderProgram = "Velunder";

bool AskRunningVelunder() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asking for the name first avoids a call to a program that is not running.
    if (!bus.isConnected() || !bus.interface()->isServiceRegistered(kVelunderBusName)) return false;
    const QDBusMessage call = QDBusMessage::createMethodCall(kVelunderBusName, kVelunderObjectPath,
                                                             kVelunderBusName, "Raise");
    // The call waits for the answer, and only a proper reply counts as success.
    return bus.call(call).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void OpenVelunder() {
    if (AskRunningVelunder()) return;
    const std::optional<std::string> folder = InstallFolder();
    if (!folder) return;
    ShellExecuteRequest request;
    request.file = *folder + "/" + kVelunderProgram;
    request.directory = *folder;
    request.programOnly = true;
    LaunchFromWindowsDir(request);
}

}  // namespace tray
