// qelsystray: the UPS in the tray and in the desktop's notifications, for the user's session.

#include <QApplication>

#include "historyview/PowerHistoryWindow.h"
#include "platform/NamedMutex.h"
#include "tray/TrayProgram.h"
#include "tray/TraySettings.h"

namespace {

constexpr const char* kSingleCopyMutex = "Local\\QELSysTrayMutex";

}  // namespace

int main(int argc, char** argv) {
    // Switched off on the options page: the autostart entry still runs us at login.
    if (!tray::ReadTraySettings({}).enabled) return 0;
    // One tray per logon; a second start ends at once and silently.
    platform::NamedMutex singleCopy(kSingleCopyMutex);
    if (singleCopy.AlreadyExisted()) return 0;
    singleCopy.Wait(0);

    QApplication app(argc, argv);
    // The menu and the history window close; the tray stays.
    QApplication::setQuitOnLastWindowClosed(false);
    tray::TrayProgram program;
    program.SetOpenHistory([] { historyview::OpenPowerHistoryWindow(); });
    QObject::connect(&program, &tray::TrayProgram::SwitchedOff, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    program.Start();
    return QApplication::exec();
}
