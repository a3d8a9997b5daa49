#pragma once
// What every whole-program test starts Velunder with: a state file it writes after each poll, a
// run folder, message boxes answered on stderr, an administrator, a home and runtime folder of
// the test's own, the real display's platform, the simulated UPS's device file, and the settings
// an installation leaves.

#include <string>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"

namespace testenv {

// False when the UPS's device file could not be written.
inline bool PrepareProgramRun(IsolatedSystem& system, const std::string& upsDevice) {
    const std::string dir = system.dir.Path().string();
    system.env.Set("VELUNDER_UI_STATE", system.dir.File("state"));
    system.env.Set("VELUNDER_RUN_DIR", dir);
    system.env.Set("VELUNDER_MESSAGEBOX", "stderr");
    system.env.Set("VELUNDER_IS_ADMIN", "1");
    system.env.Set("HOME", dir);
    system.env.Set("XDG_RUNTIME_DIR", dir);
    system.env.Set("QT_QPA_PLATFORM", "xcb");
    platform::RegistryStore machine(platform::RegHive::LocalMachine);
    using platform::RegValue;
    machine.SetValue(settings::kProductKey, settings::kInstallPath, RegValue::Sz(dir));
    machine.SetValue(settings::kEventloggingKey, settings::kImagePath,
                     RegValue::Sz(system.dir.File("eventlog.dat")));
    machine.SetValue(settings::kSettingsKey, settings::kAdvancedUPS, RegValue::Dword(1));
    return system.WriteDevice(upsDevice);
}

}  // namespace testenv
