/*
 * Chooses the settings the simulated UPS runs with and supplies its fixed data. FromEnvironment
 * takes the path from the environment or, failing that, from DefaultSimFilePath, which tries the
 * machine-wide folder before the per-user locations. The environment and the folder are looked at
 * anew on each call, while the healthy UPS is parsed once and kept. Variable lookups join the NUT
 * mapping with the simulation's own table.
 */
#include "devgate/SimDevice.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "devgate/NutMapping.h"
#include "devgate/NutValue.h"
#include "platform/ServiceManager.h"

namespace devgate {

namespace {

constexpr VariableDef kSimVariables[] = {
    {kSimLinkVariable, ValueKind::Choice, "plugged|unplugged|unreachable",
     "simulated link: unplugged removes the UPS, unreachable cuts communication"},
    {kSimSelfTestVariable, ValueKind::Choice, "passed|failed", "outcome of the next self-test"},
    {kSimSelfTestStartedVariable, ValueKind::Number, nullptr,
     "start of the running self-test, ms of the monotonic clock (set by the simulation)"},
};

constexpr const char* kBuiltInUps =
    "# Simulated UPS for Velunder: one \"variable: value\" per line, NUT variable names.\n"
    "# Edit with upssim (upssim --help) or by hand; the library re-reads it when it changes.\n"
    "ups.mfr: Velunder\n"
    "ups.model: Simulated UPS 1500\n"
    "ups.serial: SIM1500-000001\n"
    "ups.firmware: 1.00\n"
    "ups.mfr.date: 2025/06/02\n"
    "ups.status: OL\n"
    "ups.load: 30\n"
    "ups.realpower.nominal: 900\n"
    "ups.beeper.status: enabled\n"
    "ups.test.result: No test initiated\n"
    "battery.charge: 100\n"
    "battery.charge.low: 10\n"
    "battery.runtime: 1500\n"
    "battery.runtime.low: 120\n"
    "battery.voltage: 13.6\n"
    "input.voltage: 120\n"
    "input.voltage.nominal: 120\n"
    "input.frequency: 60\n"
    "input.sensitivity: M\n"
    "input.transfer.low: 97\n"
    "input.transfer.low.min: 88\n"
    "input.transfer.low.max: 100\n"
    "input.transfer.high: 127\n"
    "input.transfer.high.min: 121\n"
    "input.transfer.high.max: 132\n"
    "output.voltage: 120\n"
    "output.frequency: 60\n"
    "outlet.1.setting: 5\n"
    "outlet.2.setting: 5\n"
    "outlet.3.setting: 5\n";

// Unset and empty come back alike; a std::string must not be built from the null that getenv gives
// for an unset name.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string HomeDir() {
    std::string home = Env("HOME");
    if (home.empty()) {
        // Asked when HOME is unset or empty. getpwuid gives null when it finds no entry, and a
        // later call may overwrite its result, so the folder is copied at once.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return home;
}

}  // namespace

SimConfig SimConfig::FromEnvironment() {
    SimConfig config;
    config.path = Env("DEVGATE_SIM_FILE");
    config.pathGiven = !config.path.empty();
    if (!config.pathGiven) {
        config.path = DefaultSimFilePath();
        config.shared = config.path == SharedSimFilePath();
    }
    // Text that is no number, or one outside 0 to just below 1e9, leaves the default of 5000 ms.
    // The range is tested before the cast so that the value fits a long; 2500.9 becomes 2500.
    if (const auto ms = ParseNumber(Env("DEVGATE_SIM_SELFTEST_MS")); ms && *ms >= 0 && *ms < 1e9) {
        config.selfTestDuration = std::chrono::milliseconds(static_cast<long>(*ms));
    }
    return config;
}

std::string SharedSimFilePath() { return platform::ServiceManager::RunDir() + "/sim/ups.dev"; }

std::string DefaultSimFilePath() {
    const std::string shared = SharedSimFilePath();
    struct stat folder {};
    // The folder itself, never a link to one: a link would not be the package's folder.
    if (lstat(std::filesystem::path(shared).parent_path().c_str(), &folder) == 0 &&
        S_ISDIR(folder.st_mode)) {
        // The file itself may still be missing: for /run/velunder/sim/ups.dev the test looked at
        // /run/velunder/sim alone.
        return shared;
    }
    // Only absolute locations count, as the XDG rules say.
    if (const std::string runtime = Env("XDG_RUNTIME_DIR"); runtime.starts_with('/')) {
        return runtime + "/velunder/ups.dev";
    }
    if (const std::string state = Env("XDG_STATE_HOME"); state.starts_with('/')) {
        return state + "/velunder/ups.dev";
    }
    return HomeDir() + "/.local/state/velunder/ups.dev";
}

const DeviceFile& BuiltInUps() {
    static const DeviceFile file = DeviceFile::Parse(kBuiltInUps);
    return file;
}

std::span<const VariableDef> SimVariables() { return kSimVariables; }

const VariableDef* FindSimKnownVariable(std::string_view name) {
    // The mapping goes first, so its definition wins for a name in both tables; null means neither
    // has it.
    const VariableDef* def = FindDef(NutVariables(), name);
    return def ? def : FindDef(kSimVariables, name);
}

}  // namespace devgate
