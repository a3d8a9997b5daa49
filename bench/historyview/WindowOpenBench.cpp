// Opening the power history window on a full ring (400 days of minutes) until its first paint,
// on the offscreen platform: the window maps the file, finds the range by binary search, thins
// the minutes to the charts' columns, reads the event log and draws the four charts. It opens on
// the day; switching an open window to the year touches the most minutes.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <chrono>
#include <memory>

#include "historyview/PowerHistoryWindow.h"
#include "platform/Clock.h"
#include "records/PowerHistoryFile.h"
#include "tests/historyview/HistoryScene.h"
#include "tests/records/EventLogTestEnv.h"

namespace {

using historyview::PowerHistoryWindow;

// A full ring ending now, with a failure on the last day and its records in the log.
class FullHistory {
public:
    FullHistory() {
        const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                     platform::Clock::Now().time_since_epoch())
                                     .count();
        const std::int64_t minutes = powerhistory::kDefaultCapacity;
        const historyview::TimeSpan failure{now - 5 * 3600, now - 5 * 3600 + 1500};
        auto writer = powerhistory::OpenRootHistoryWriter();
        m_ready = writer && historyscene::WriteMinutes(*writer, now / 60 * 60 - minutes * 60,
                                                       minutes, failure);
        const platform::DateTime start = platform::Clock::ToLocal(
            std::chrono::system_clock::time_point(std::chrono::seconds(failure.from)));
        const platform::DateTime end = platform::Clock::ToLocal(
            std::chrono::system_clock::time_point(std::chrono::seconds(failure.to)));
        m_env.WriteLog({MakeRecord(start.year, start.month, start.day, start.hour, start.minute,
                                   start.second, EVT_PROBLEM_1),
                        MakeRecord(end.year, end.month, end.day, end.hour, end.minute, end.second,
                                   EVT_END_1)});
    }
    bool Ready() const { return m_ready; }

private:
    EventLogTestEnv m_env;
    bool m_ready = false;
};

FullHistory& History() {
    static FullHistory history;
    return history;
}

void BM_OpenWindowFirstPaint(benchmark::State& state) {
    if (!History().Ready()) {
        state.SkipWithError("the history could not be written");
        return;
    }
    for (auto _ : state) {
        auto window = std::make_unique<PowerHistoryWindow>();
        window->show();
        QApplication::processEvents();  // laid out, and thinned for the charts' width
        benchmark::DoNotOptimize(window->grab());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenWindowFirstPaint)->Unit(benchmark::kMillisecond);

void BM_SwitchToYearAndPaint(benchmark::State& state) {
    if (!History().Ready()) {
        state.SkipWithError("the history could not be written");
        return;
    }
    PowerHistoryWindow window;
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.ShowRange(PowerHistoryWindow::Range::Year);
        benchmark::DoNotOptimize(window.grab());
        state.PauseTiming();
        window.ShowRange(PowerHistoryWindow::Range::Day);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SwitchToYearAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
