// One full poll tick of the window with all fourteen pages (offscreen): the registry reads, the
// library calls, every page's update and the redraw it asks for. And the resident memory after
// a hundred ticks.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <chrono>
#include <fstream>
#include <string>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "records/EventLogStore.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiFakes.h"
#include "ui/app/PageClasses.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/framework/CMainFrame.h"
#include "ui/framework/CVelunderApp.h"

namespace {

constexpr const char* kOnUtility =
    "ups.status: OL\nbattery.charge: 100\nbattery.runtime: 1500\nbattery.voltage: 13.6\n"
    "ups.load: 30\nups.realpower.nominal: 900\ninput.voltage: 120\n";
constexpr const char* kOnBattery =
    "ups.status: OB\nbattery.charge: 90\nbattery.runtime: 1200\nbattery.voltage: 12.8\n"
    "ups.load: 30\nups.realpower.nominal: 900\n";

void SetDword(const char* key, const char* name, std::uint32_t value) {
    CRegistryKey(key, HKEY_LOCAL_MACHINE, true).WriteDword(name, value);
}
void SetString(const char* key, const char* name, const std::string& value) {
    CRegistryKey(key, HKEY_LOCAL_MACHINE, true)
        .WriteString(name, value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
}

// Half a year of a few problems a month and monthly self-tests, as the log of a real machine.
void WriteEventLog() {
    EventLogStore store(settings::kEventloggingKey, EventLogStore::Writer::User);
    for (int day = 180; day > 0; day -= 6) {
        const platform::DateTime t =
            platform::Clock::ToLocal(platform::Clock::Now() - std::chrono::hours(24 * day));
        EventLogRecord record;
        record.time = {static_cast<std::uint16_t>(t.year),
                       static_cast<std::uint16_t>(t.month),
                       0,
                       static_cast<std::uint16_t>(t.day),
                       static_cast<std::uint16_t>(t.hour),
                       static_cast<std::uint16_t>(t.minute),
                       0,
                       0};
        record.code = day % 30 == 0 ? EVT_SELFTEST_1 : EVT_PROBLEM_1;
        store.Append(record);
    }
}

// The program as it runs: its own stores, log and UPS file, started and seen the UPS once.
class RunningProgram {
public:
    RunningProgram() {
        m_system.env.Set("VELUNDER_RUN_DIR", m_system.dir.Path().string());
        m_system.env.Set("VELUNDER_IS_ADMIN", "1");
        SetString(settings::kProductKey, settings::kInstallPath, m_system.dir.Path().string());
        SetString(settings::kEventloggingKey, settings::kImagePath,
                  m_system.dir.File("eventlog.dat"));
        SetDword(settings::kSettingsKey, settings::kAdvancedUPS, 1);
        SetDword(settings::kTechnicalDataKey, settings::kTestUsage, 1);
        SetDword(settings::kTechnicalDataKey, settings::kNormalVoltageUPS, 1);
        WriteEventLog();
        SetUps(kOnUtility);
        SetResourceLibrarySearchPath({QStringLiteral(VELUNDER_BENCH_BIN_DIR)});

        m_app.InitInstance();
        Frame().PollTimer().stop();
        Frame().OnTimer(kPollTimerId);
        QCoreApplication::processEvents();
    }
    ~RunningProgram() { m_app.ExitInstance(); }

    CMainFrame& Frame() { return *m_app.MainFrame(); }
    void SetUps(const char* deviceFile) { m_system.WriteDevice(deviceFile); }
    // One timer message and the repaint it asks for.
    void Tick() {
        Frame().OnTimer(kPollTimerId);
        QCoreApplication::processEvents();
    }

private:
    testenv::IsolatedSystem m_system;
    testenv::ScriptedModalUi m_modal;
    testenv::ScopedReplacement<ModalUi> m_modalInstalled{m_modal};
    CVelunderApp m_app{"Velunder", VelunderPageClasses()};
};

// A quiet tick: nothing changed at the UPS.
void BM_PollTickAllPagesSteady(benchmark::State& state) {
    RunningProgram program;
    for (auto _ : state) program.Tick();
}
BENCHMARK(BM_PollTickAllPagesSteady)->Unit(benchmark::kMillisecond);

// A tick that brings a change of power source, so every page redraws its panels.
void BM_PollTickAllPagesPowerChange(benchmark::State& state) {
    RunningProgram program;
    bool onBattery = false;
    for (auto _ : state) {
        state.PauseTiming();
        onBattery = !onBattery;
        program.SetUps(onBattery ? kOnBattery : kOnUtility);
        state.ResumeTiming();
        program.Tick();
    }
}
BENCHMARK(BM_PollTickAllPagesPowerChange)->Unit(benchmark::kMillisecond);

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Resident memory of the whole process after a hundred ticks, a power change every tenth.
void BM_ResidentMemoryAfter100Ticks(benchmark::State& state) {
    RunningProgram program;
    for (auto _ : state) {
        for (int tick = 0; tick < 100; ++tick) {
            if (tick % 10 == 0) program.SetUps(tick % 20 == 0 ? kOnBattery : kOnUtility);
            program.Tick();
        }
    }
    state.counters["rss_kib"] = static_cast<double>(ResidentKiB());
}
BENCHMARK(BM_ResidentMemoryAfter100Ticks)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
