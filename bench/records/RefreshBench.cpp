// One refresh of the performance page's figures (counts of the four kinds, their durations, the
// newest problem of the period and of the whole log, the notices of the whole log) over logs of
// 16 KiB, 1 MiB and 20 MB, beside one plain sequential read of the same file.
//
// Refresh: the page's own computation, ComputePerformanceFigures (the file read once).
// RefreshReadingPerFigure: the same figures, each reading the log for itself.
// LockedRead and DigestInMemory: the two halves of a refresh, the store's reading under the
// mutex with nothing done with the records, and the digest of records already in memory.
// LogSettingsRead, LogMutexHold and LogMutexHoldMachineWide: the frame of every reading, the
// settings that find the log and one hold of its mutex (the session's lock, and the run
// folder's lock file as an installation has it).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/NamedMutex.h"
#include "platform/RegistryStore.h"
#include "records/EventLogSettings.h"
#include "records/EventLogStore.h"
#include "records/EventTimeArithmetic.h"
#include "records/PerformanceFigures.h"
#include "records/PowerEventStats.h"
#include "records/TextTable.h"
#include "tests/support/TestEnv.h"

namespace {

// A working day of a UPS: problems of every kind with their ends, notices, self-tests and codes
// nobody reads, in a steady round.
constexpr std::uint32_t kRound[] = {
    EVT_PROBLEM_1, EVT_END_1,    EVT_PROBLEM_3, EVT_NOTICE_1,   999,  EVT_PROBLEM_2, EVT_SELFTEST_1,
    EVT_PROBLEM_4, EVT_END_2,    EVT_NOTICE_2,  EVT_SELFTEST_0, 1234, EVT_PROBLEM_1, EVT_PROBLEM_3,
    EVT_END_3,     EVT_NOTICE_3,
};

class BenchSystem {
public:
    BenchSystem() {
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        machine.SetValue(settings::kTechnicalDataKey, settings::kTestUsage,
                         platform::RegValue::Dword(1));
    }

    // The log of that many records, ending now and reaching back 200 days.
    const std::string& UseLog(std::int64_t records) {
        std::string& path = m_logs[records];
        if (path.empty()) path = Write(records);
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(settings::kEventloggingKey, settings::kImagePath,
                      platform::RegValue::Sz(path));
        return path;
    }

private:
    std::string Write(std::int64_t records) {
        const std::string path = m_system.dir.File("eventlog-" + std::to_string(records) + ".dat");
        const EventTime now = ToEventTime(platform::Clock::LocalNow());
        const std::int64_t nowSeconds = SecondsSinceEpoch(now);
        const std::int64_t span = 200 * 86400;
        std::vector<std::uint8_t> bytes;
        bytes.reserve(static_cast<std::size_t>(records) * EventLogRecord::kSize);
        for (std::int64_t i = 0; i < records; ++i) {
            const std::int64_t back = span - span * i / records;
            const std::int64_t at = nowSeconds - back;
            const std::int64_t daysBack =
                (nowSeconds - (nowSeconds % 86400)) / 86400 - (at - (at % 86400)) / 86400;
            EventLogRecord r;
            r.time = DaysBefore(now, static_cast<int>(daysBack));
            const std::int64_t ofDay = at % 86400;
            r.time.hour = static_cast<std::uint16_t>(ofDay / 3600);
            r.time.minute = static_cast<std::uint16_t>(ofDay / 60 % 60);
            r.time.second = static_cast<std::uint16_t>(ofDay % 60);
            r.code = kRound[i % std::size(kRound)];
            const auto e = r.Encode();
            bytes.insert(bytes.end(), e.begin(), e.end());
        }
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    testenv::IsolatedSystem m_system;
    std::map<std::int64_t, std::string> m_logs;
};

BenchSystem& System() {
    static BenchSystem system;
    return system;
}

const TextTable& Texts() {
    static const TextTable texts({{stats_text::kNoDuration, "None"},
                                  {stats_text::kSeparator, ","},
                                  {stats_text::kSeconds, "seconds"}});
    return texts;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(state.iterations() * state.range(0) *
                            static_cast<std::int64_t>(EventLogRecord::kSize));
}

// Reads the whole file into buffer; false when it came back short.
bool ReadWhole(const std::string& path, std::vector<char>& buffer) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t done = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data() + done, buffer.size() - done)) > 0;) {
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    benchmark::DoNotOptimize(buffer.data());
    return done == buffer.size();
}

// The plain read at its fastest: one read call into a buffer already in memory.
void BM_PlainRead(benchmark::State& state) {
    const std::string& path = System().UseLog(state.range(0));
    std::vector<char> buffer(static_cast<std::size_t>(state.range(0)) * EventLogRecord::kSize);
    for (auto _ : state) {
        if (!ReadWhole(path, buffer)) state.SkipWithError("short read");
    }
    SetBytes(state);
}

// The plain read as a program reading a file once does it: a fresh buffer of the file's size.
void BM_PlainReadFreshBuffer(benchmark::State& state) {
    const std::string& path = System().UseLog(state.range(0));
    for (auto _ : state) {
        std::vector<char> buffer(static_cast<std::size_t>(state.range(0)) * EventLogRecord::kSize);
        if (!ReadWhole(path, buffer)) state.SkipWithError("short read");
    }
    SetBytes(state);
}

void BM_Refresh(benchmark::State& state) {
    System().UseLog(state.range(0));
    PowerEventStats stats(Texts());
    for (auto _ : state) {
        const PerformanceFigures figures =
            ComputePerformanceFigures(stats, PowerEventStats::PeriodStart(1));
        benchmark::DoNotOptimize(figures);
        if (figures.result != RESULT_OK) state.SkipWithError("log not read");
    }
    SetBytes(state);
}

// The refresh as the window makes it: inside its poll's one read of the settings store, which the
// poll has begun already.
void BM_RefreshInAPoll(benchmark::State& state) {
    System().UseLog(state.range(0));
    PowerEventStats stats(Texts());
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<platform::RegistryReadSnapshot> poll;
        poll.emplace();
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .KeyExists(settings::kEventloggingKey);
        state.ResumeTiming();
        const PerformanceFigures figures =
            ComputePerformanceFigures(stats, PowerEventStats::PeriodStart(1));
        benchmark::DoNotOptimize(figures);
        if (figures.result != RESULT_OK) state.SkipWithError("log not read");
        state.PauseTiming();
        poll.reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_LockedRead(benchmark::State& state) {
    System().UseLog(state.range(0));
    EventLogStore store(settings::kEventloggingKey);
    for (auto _ : state) {
        std::size_t records = 0;
        store.VisitRecordBytes(
            [&records](const std::uint8_t*, std::size_t count) { records += count; });
        if (records != static_cast<std::size_t>(state.range(0))) state.SkipWithError("short");
    }
    SetBytes(state);
}

void BM_DigestInMemory(benchmark::State& state) {
    const std::string& path = System().UseLog(state.range(0));
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    const EventTime start = PowerEventStats::PeriodStart(1);
    for (auto _ : state) {
        EventLogDigest digest(start);
        digest.Add(bytes.data(), bytes.size() / EventLogRecord::kSize);
        benchmark::DoNotOptimize(digest.Period().Count(EVT_PROBLEM_1));
    }
    SetBytes(state);
}

void BM_RefreshReadingPerFigure(benchmark::State& state) {
    System().UseLog(state.range(0));
    PowerEventStats stats(Texts());
    for (auto _ : state) {
        const EventTime start = PowerEventStats::PeriodStart(1);
        benchmark::DoNotOptimize(stats.CountProblems(start));
        benchmark::DoNotOptimize(stats.SumProblemDurations(start));
        benchmark::DoNotOptimize(stats.FindLastProblem(start));
        benchmark::DoNotOptimize(stats.FindLastProblem(EventTime{}));
        benchmark::DoNotOptimize(stats.CountNotices(EventTime{}));
        benchmark::DoNotOptimize(stats.IsProblemRunning());
    }
    SetBytes(state);
}

void BM_LogSettingsRead(benchmark::State& state) {
    System().UseLog(819);
    for (auto _ : state) {
        const EventLogSettings read = EventLogSettings::Read(settings::kEventloggingKey);
        if (!read.path) state.SkipWithError("no ImagePath");
        benchmark::DoNotOptimize(read.maxSizeKiB);
    }
}

void HoldLogMutex(benchmark::State& state) {
    System();
    for (auto _ : state) {
        platform::NamedMutex mutex(EventLogStore::kMutexName);
        if (mutex.Wait(EventLogStore::kMutexWaitMs) != platform::WaitResult::Acquired) {
            state.SkipWithError("not acquired");
        }
        mutex.Release();
    }
}

void BM_LogMutexHold(benchmark::State& state) { HoldLogMutex(state); }

// The run folder as the package makes it, with the lock file in it.
void BM_LogMutexHoldMachineWide(benchmark::State& state) {
    testenv::TempDir run;
    ::chmod(run.Path().c_str(), 0755);
    const std::string lockFile = run.File("QEL_MERO_EVENTLOG_MUTEX.lock");
    ::close(::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644));
    testenv::ScopedEnv env("VELUNDER_RUN_DIR", run.Path().string());
    HoldLogMutex(state);
}

// 819 records fill the default 16 KiB; 52,428 fill 1 MiB; 1,000,000 make 20 MB.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(819)->Arg(52428)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PlainRead)->Apply(Sizes);
BENCHMARK(BM_PlainReadFreshBuffer)->Apply(Sizes);
BENCHMARK(BM_Refresh)->Apply(Sizes);
BENCHMARK(BM_RefreshInAPoll)->Apply(Sizes);
BENCHMARK(BM_RefreshReadingPerFigure)->Apply(Sizes);
BENCHMARK(BM_LockedRead)->Apply(Sizes);
BENCHMARK(BM_DigestInMemory)->Apply(Sizes);
BENCHMARK(BM_LogSettingsRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogMutexHold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogMutexHoldMachineWide)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
