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
    // DEVGATE_SIM_FILE, else DefaultSimFilePath(); DEVGATE_SIM_SELFTEST_MS.
    static SimConfig FromEnvironment();

    std::string path;
    // A path given by DEVGATE_SIM_FILE that names no file means no UPS; the default path naming
    // no file means the built-in UPS.
    bool pathGiven = false;
    // The path is the machine-wide file: a write to the built-in UPS creates it, so that the
    // service and every window see the change, as they would on a real UPS.
    bool shared = false;
    std::chrono::milliseconds selfTestDuration{5000};
    // Times the self-test; outlives the backend.
    const MonotonicClock* clock = &MonotonicClock::Steady();
};

// The machine-wide device file, <run folder>/sim/ups.dev (/run/velunder/sim/ups.dev installed). Its
// folder is made by the package, writable by the administrators' group only: the file is replaced
// by rename at every change, which needs a folder its writers may change, and the run folder
// itself stays root's.
std::string SharedSimFilePath();
// SharedSimFilePath() where its folder exists, so that the UPS service and the windows of every
// user watch one simulated UPS; else per user: $XDG_RUNTIME_DIR/velunder/ups.dev, else
// $XDG_STATE_HOME/velunder/ups.dev, else ~/.local/state/velunder/ups.dev.
std::string DefaultSimFilePath();
// A healthy UPS on utility power, as a device file with a heading comment.
const DeviceFile& BuiltInUps();
std::span<const VariableDef> SimVariables();
// A variable of the mapping or of the simulation.
const VariableDef* FindSimKnownVariable(std::string_view name);

}  // namespace devgate
