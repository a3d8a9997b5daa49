// The nut backend seen from the window's thread and from its worker, on a private upsd with NUT's
// dummy driver: one poll's library calls, the worker's CPU per poll, and the longest poll while
// upsd is stopped and started again.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "devgate/Devgate.h"
#include "tests/support/PrivateUpsd.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kDevice =
    "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1500\nups.load: 30\n"
    "input.voltage: 120\ninput.voltage.nominal: 120\nups.beeper.status: enabled\n"
    "input.transfer.low: 97\ninput.transfer.high: 127\ninput.sensitivity: M\n";

double ProcessCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// A generator on a private upsd, once the first values have arrived.
struct NutSetup {
    explicit NutSetup(int pollMs) {
        env.Set("DEVGATE_BACKEND", "nut");
        env.Set("DEVGATE_NUT", upsd.Target());
        env.Set("DEVGATE_NUT_POLL_MS", std::to_string(pollMs));
        env.Set("VELUNDER_MACHINE_STORE", store.File("machine.db"));
        generator.InitUPS();
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < end && !HasCharge()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    bool HasCharge() {
        CUPSData* snapshot = nullptr;
        generator.GetSnapshotHandle(&snapshot);
        return snapshot && snapshot->BatteryCharge;
    }
    // What the main frame's tick asks of the library.
    void PollRound() {
        CEvents events;
        CUPSData* snapshot = nullptr;
        double value = 0;
        generator.GetUPSEvents(events);
        generator.GetSnapshotHandle(&snapshot);
        benchmark::DoNotOptimize(generator.IsDevicePresent());
        benchmark::DoNotOptimize(generator.GetDataItem(NominalVoltage, &value));
        benchmark::DoNotOptimize(snapshot->LoadPercent);
    }

    testenv::TempDir store;
    testenv::PrivateUpsd upsd{kDevice};
    testenv::ScopedEnv env;
    CEventGenerator generator;
};

void BM_NutPollRoundOnWindowThread(benchmark::State& state) {
    NutSetup setup(3000);
    if (!setup.HasCharge()) state.SkipWithError("upsd served no values");
    for (auto _ : state) setup.PollRound();
}
BENCHMARK(BM_NutPollRoundOnWindowThread)->Unit(benchmark::kMicrosecond);

// The window's thread sleeps; what the process spends is the worker's.
void BM_NutWorkerCpuPerPoll(benchmark::State& state) {
    constexpr int kPollMs = 50;
    constexpr int kPolls = 20;
    NutSetup setup(kPollMs);
    if (!setup.HasCharge()) state.SkipWithError("upsd served no values");
    double perPoll = 0;
    for (auto _ : state) {
        const double before = ProcessCpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs * kPolls));
        perPoll = (ProcessCpuSeconds() - before) / kPolls;
        state.SetIterationTime(perPoll);
    }
    state.counters["worker_cpu_us_per_poll"] = perPoll * 1e6;
}
BENCHMARK(BM_NutWorkerCpuPerPoll)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// Polls every millisecond while upsd goes away and comes back; the longest poll is the window's
// longest stall.
void BM_NutLongestStallWhileUpsdRestarts(benchmark::State& state) {
    NutSetup setup(100);
    if (!setup.HasCharge()) state.SkipWithError("upsd served no values");
    double longest = 0;
    for (auto _ : state) {
        std::thread restarter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            setup.upsd.StopServer();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            setup.upsd.StartServer();
        });
        const auto end = Clock::now() + std::chrono::seconds(4);
        while (Clock::now() < end) {
            const auto start = Clock::now();
            setup.PollRound();
            longest =
                std::max(longest, std::chrono::duration<double>(Clock::now() - start).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        restarter.join();
        state.SetIterationTime(longest);
    }
    state.counters["longest_poll_us"] = longest * 1e6;
    state.counters["linked_again"] = setup.HasCharge();
}
BENCHMARK(BM_NutLongestStallWhileUpsdRestarts)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
