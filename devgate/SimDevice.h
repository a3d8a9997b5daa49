#pragma once
// What the simulated UPS is made of: where its device file lives, the healthy UPS it is without
// one, and the variables of its own that steer the simulation.

#include <chrono>
#include <span>
#include <string>
#include <string_view>

#include "devgate/DeviceFile.h"
#include "devgate/MonotonicClock.h"
#include "devgate/VariableDef.h"

namespace devgate {

// "unplugged": the UPS is gone; "unreachable": it cannot be read; "plugged" or unset: linked.
constexpr const char* kSimLinkVariable = "sim.link";
// "failed": the next self-test fails; "passed" or unset: it passes.
constexpr const char* kSimSelfTestVariable = "sim.selftest.result";
// Set while a self-test runs: when it started, in milliseconds of the system's monotonic clock.
// It lives in the file rather than in the process that started the test, so that whichever
// process looks at the UPS once the test is due ends it, though its starter has gone.
constexpr const char* kSimSelfTestStartedVariable = "sim.selftest.started";

struct SimConfig {
    // DEVGATE_SIM_FILE, else the per-user default path; DEVGATE_SIM_SELFTEST_MS.
    static SimConfig FromEnvironment();

    std::string path;
    // A path given by DEVGATE_SIM_FILE that names no file means no UPS; the default path naming
    // no file means the built-in UPS.
    bool pathGiven = false;
    std::chrono::milliseconds selfTestDuration{5000};
    // Times the self-test; outlives the backend.
    const MonotonicClock* clock = &MonotonicClock::Steady();
};

// $XDG_RUNTIME_DIR/velunder/ups.dev, else $XDG_STATE_HOME/velunder/ups.dev, else
// ~/.local/state/velunder/ups.dev.
std::string DefaultSimFilePath();
// A healthy UPS on utility power, as a device file with a heading comment.
const DeviceFile& BuiltInUps();
std::span<const VariableDef> SimVariables();
// A variable of the mapping or of the simulation.
const VariableDef* FindSimKnownVariable(std::string_view name);

}  // namespace devgate
