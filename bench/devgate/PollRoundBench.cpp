// One poll's worth of library calls on the simulated UPS: the events, the snapshot and a data
// item, with the UPS built in and with a device file that is followed by stat at each call.
#include <benchmark/benchmark.h>

#include "devgate/Devgate.h"
#include "tests/support/TestEnv.h"

namespace {

void PollRound(benchmark::State& state, bool withFile) {
    testenv::TempDir dir;
    testenv::ScopedEnv env;
    env.Set("DEVGATE_BACKEND", "sim");
    env.Set("XDG_RUNTIME_DIR", dir.File("run"));
    env.Set("DEVGATE_SIM_FILE", withFile ? std::optional(dir.File("ups.dev")) : std::nullopt);
    if (withFile) {
        testenv::WriteFileAtomically(
            dir.File("ups.dev"),
            "ups.status: OL\nups.load: 30\nbattery.charge: 100\nbattery.runtime: 1500\n"
            "input.voltage: 120\nups.beeper.status: enabled\noutlet.1.setting: 5\n");
    }
    CEventGenerator generator;
    generator.InitUPS();
    CEvents events;
    CUPSData* snapshot = nullptr;
    double value = 0;
    for (auto _ : state) {
        generator.GetUPSEvents(events);
        generator.GetSnapshotHandle(&snapshot);
        benchmark::DoNotOptimize(generator.GetDataItem(OutletSetting1, &value));
        benchmark::DoNotOptimize(snapshot->LoadPercent);
    }
}

void BM_PollRoundBuiltIn(benchmark::State& state) { PollRound(state, false); }
void BM_PollRoundDeviceFile(benchmark::State& state) { PollRound(state, true); }
BENCHMARK(BM_PollRoundBuiltIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PollRoundDeviceFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
