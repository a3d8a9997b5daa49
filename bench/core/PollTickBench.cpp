// One poll tick without pages: the registry reads, the library calls and the status word.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "core/PollCycle.h"
#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestEnv.h"

namespace {

class NoPages : public PollHost {
public:
    void PostQuit(int) override {}
    void ReactToEvents(CEvents&) override {}
    UpsPage* PageInSlot(int) override { return nullptr; }
    void WriteSettings(std::vector<StoreWriter::Change>, StoreWriter::Done) override {}
};

void SeedSettings() {
    platform::RegistryStore store(platform::RegHive::LocalMachine);
    using platform::RegValue;
    store.SetValue(settings::kSettingsKey, settings::kAdvancedUPS, RegValue::Dword(1));
    store.SetValue(settings::kSettingsKey, settings::kRuntimeRemainingLimit, RegValue::Dword(5));
    store.SetValue(settings::kShutdownKey, settings::kTerminate, RegValue::Dword(0));
    store.SetValue(settings::kTechnicalDataKey, settings::kTestUsage, RegValue::Dword(1));
    store.SetValue(settings::kTechnicalDataKey, settings::kNormalVoltageUPS, RegValue::Dword(1));
    store.SetValue(settings::kTechnicalDataKey, settings::kLongrunUPS, RegValue::Dword(0));
}

// The values the UPS service keeps in its own hive, which every machine read looks at first.
void SeedServiceHive() {
    platform::RegistryStore store(platform::RegHive::LocalMachine,
                                  platform::RegistryStore::ServiceStorePath());
    using platform::RegValue;
    store.SetValue(settings::kSettingsKey, settings::kAdvancedUPS, RegValue::Dword(1));
    store.SetValue(settings::kShutdownKey, settings::kAbortShutdownImminent, RegValue::Dword(0));
    store.SetValue(settings::kTechnicalDataKey, settings::kTestUsage, RegValue::Dword(1));
    store.SetValue(settings::kTechnicalDataKey, settings::kUPSModel, RegValue::Sz("UPS 1500"));
}

// range(0): 1 with the service's hive in place, 0 without its file.
void BM_PollTickWithoutPages(benchmark::State& state) {
    testenv::IsolatedSystem system;
    system.env.Set("DEVGATE_SIM_FILE", std::nullopt);  // the built-in UPS
    system.env.Set("HOME", system.dir.Path().string());
    system.env.Set("XDG_RUNTIME_DIR", system.dir.Path().string());
    SeedSettings();
    if (state.range(0) == 1) SeedServiceHive();
    NoPages host;
    PollCycle poll(host);
    poll.Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(poll.OnTimer(kPollTimerId));
    }
}
BENCHMARK(BM_PollTickWithoutPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same tick while another program keeps the machine store locked (BEGIN EXCLUSIVE). The
// longest tick, the first one to meet the lock included, is reported as a counter.
void BM_PollTickWithTheStoreLocked(benchmark::State& state) {
    testenv::IsolatedSystem system;
    system.env.Set("DEVGATE_SIM_FILE", std::nullopt);
    system.env.Set("HOME", system.dir.Path().string());
    system.env.Set("XDG_RUNTIME_DIR", system.dir.Path().string());
    SeedSettings();
    NoPages host;
    PollCycle poll(host);
    poll.Start();
    poll.OnTimer(kPollTimerId);
    testenv::StoreLock lock(system.dir.File("machine.db"), testenv::StoreLock::Kind::Exclusive);
    if (!lock.Held()) state.SkipWithError("the store could not be locked");
    double longestMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(poll.OnTimer(kPollTimerId));
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        longestMs = std::max(longestMs, took.count());
    }
    state.counters["longest_ms"] = longestMs;
}
BENCHMARK(BM_PollTickWithTheStoreLocked)->Unit(benchmark::kMicrosecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
