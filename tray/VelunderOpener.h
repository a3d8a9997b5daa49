#pragma once
// Brings Velunder's window to the user: a running Velunder is asked over the session bus to raise
// its window (a second start would end silently, as one copy per logon may run); otherwise the
// program is started from the installation folder.

namespace tray {

// The name and object path under which a running Velunder takes the request; its method "Raise"
// takes no arguments.
constexpr const char* kVelunderBusName = "org.velunder.Velunder";
constexpr const char* kVelunderObjectPath = "/";

void OpenVelunder();

}  // namespace tray
