// One poll tick without pages: the registry reads, the library calls and the status word.
#include <benchmark/benchmark.h>

#include <fstream>

#include "core/PollCycle.h"
#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"

namespace {

class NoPages : public PollHost {
public:
    void PostQuit(int) override {}
    void ReactToEvents(CEvents&) override {}
    UpsPage* PageInSlot(int) override { return nullptr; }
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

void BM_PollTickWithoutPages(benchmark::State& state) {
    testenv::IsolatedSystem system;
    system.env.Set("DEVGATE_SIM_FILE", std::nullopt);  // the built-in UPS
    system.env.Set("HOME", system.dir.Path().string());
    system.env.Set("XDG_RUNTIME_DIR", system.dir.Path().string());
    SeedSettings();
    NoPages host;
    PollCycle poll(host);
    poll.Start();
    for (auto _ : state) {
        benchmark::DoNotOptimize(poll.OnTimer(kPollTimerId));
    }
}
BENCHMARK(BM_PollTickWithoutPages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
