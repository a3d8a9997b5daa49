/*
 * Hands out the launcher in use, creating the system one at first call.
 */
#include "platform/Launcher.h"

#include "platform/linux/SystemLauncher.h"

namespace platform {

Launcher& Launcher::Get() {
    static SystemLauncher system;
    return InstalledOr(system);
}

}  // namespace platform
