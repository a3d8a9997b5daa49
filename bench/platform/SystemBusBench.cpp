// The system-bus part of one window poll: every page asks whether the UPS service runs, and the
// runtime page whether the machine may hibernate. Fixed iterations, so that
// `strace -f -c bench_platform --benchmark_filter=BM_PollBusQuestions` divides into system calls
// per poll.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/PowerInfo.h"
#include "platform/ServiceManager.h"
#include "tests/support/PrivateSystemBus.h"
#include "tests/support/TestEnv.h"

namespace {

constexpr int kPagesAskingTheService = 14;
constexpr int kPolls = 100;

// range(0): 1 with a bus of the benchmark's own, 0 with none; range(1): 1 with the service's pid
// file held, as while it runs, 0 with none. (A private bus without the pid file is left out: no
// systemd serves there, and the daemon's attempts to start one would be measured instead.)
void BM_PollBusQuestions(benchmark::State& state) {
    testenv::ScopedEnv env;
    testenv::TempDir runDir;
    env.Set("VELUNDER_RUN_DIR", runDir.Path().string());
    testenv::PrivateSystemBus bus{env, "DBUS_SYSTEM_BUS_ADDRESS",
                                  state.range(0) == 1 ? testenv::PrivateSystemBus::Starts::Now
                                                      : testenv::PrivateSystemBus::Starts::Later};
    const int pidFile = state.range(1) == 1 ? open(runDir.File("qel-ups-service.pid").c_str(),
                                                   O_RDWR | O_CREAT | O_CLOEXEC, 0644)
                                            : -1;
    if (pidFile >= 0) flock(pidFile, LOCK_EX);
    platform::SystemServiceManager manager(platform::ServiceManager::RunDir());
    for (auto _ : state) {
        for (int page = 0; page < kPagesAskingTheService; ++page) {
            benchmark::DoNotOptimize(manager.IsRunning("QEL UPS Service"));
        }
        benchmark::DoNotOptimize(platform::AskLogindCanHibernate());
    }
    if (pidFile >= 0) close(pidFile);
}
BENCHMARK(BM_PollBusQuestions)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(kPolls)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
