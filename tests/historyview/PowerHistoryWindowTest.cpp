// The history window on the offscreen platform: it follows the service's file as minutes are
// added, as the file first appears and when it is replaced, and marks the problems of the log.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <filesystem>

#include "historyview/PowerHistoryWindow.h"
#include "records/PowerHistoryFile.h"
#include "tests/historyview/HistoryScene.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/FakeClock.h"

namespace {

using historyview::PowerHistoryWindow;

// Each test gets its own event log environment and a clock set to 12:00:30, so the minute in
// progress starts at 12:00:00. Tests write minutes relative to m_nowMinute and read the result
// from the window's status text.
class PowerHistoryWindowTest : public ::testing::Test {
protected:
    static std::int64_t Seconds(const platform::DateTime& local) {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   platform::Clock::FromLocal(local).time_since_epoch())
            .count();
    }
    QString Status(const PowerHistoryWindow& window) {
        // Takes the first label found, so the status label has to come before any other label in
        // the window's child order.
        return window.findChildren<QLabel*>().front()->text();
    }
    // Lets the window's own timer find the change; false if it never shows.
    bool WaitForStatus(const PowerHistoryWindow& window, const QString& expected) {
        // Measures real time, not the fake clock, which moves only when a test advances it. The
        // limit is ten follow intervals, so a slow machine may miss several.
        QElapsedTimer waited;
        waited.start();
        while (Status(window) != expected &&
               waited.elapsed() < 10 * PowerHistoryWindow::kFollowIntervalMs) {
            // The window's timer fires only while events are processed in this thread; a plain
            // sleep here would never let it look at the file.
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        // Reads the status once more, so a change that arrived in the last round still counts.
        return Status(window) == expected;
    }

    EventLogTestEnv m_env;
    const platform::DateTime m_noon{.year = 2026, .month = 6, .day = 10, .hour = 12, .second = 30};
    // Initialised from m_noon, which must therefore stay declared above it.
    testenv::ScopedFakeClock m_clock{m_noon};
    const std::int64_t m_nowMinute = Seconds(m_noon) / 60 * 60;
};

// The window opens before there is a file, so its first minutes must be found by the timer,
// without a call to Reload.
TEST_F(PowerHistoryWindowTest, FollowsTheFileFromItsFirstMinuteOn) {
    PowerHistoryWindow window;
    EXPECT_EQ(Status(window), "No power history yet");

    auto writer = powerhistory::OpenRootHistoryWriter(1000);
    ASSERT_TRUE(writer);
    // Covers 11:50 to 11:59, the ten full minutes before the one in progress.
    ASSERT_TRUE(historyscene::WriteMinutes(*writer, m_nowMinute - 10 * 60, 10));
    EXPECT_TRUE(WaitForStatus(window, "10 minutes"));

    // The clock moves to 12:02:30 first, so that the minutes 12:00 and 12:01 are over when they
    // are written.
    m_clock.Advance(std::chrono::minutes(2));
    ASSERT_TRUE(historyscene::WriteMinutes(*writer, m_nowMinute, 2));
    EXPECT_TRUE(WaitForStatus(window, "12 minutes"));

    // The hour shows what the day showed; a year shows no more than there is.
    window.ShowRange(PowerHistoryWindow::Range::Hour);
    EXPECT_EQ(Status(window), "12 minutes");
    window.ShowRange(PowerHistoryWindow::Range::Year);
    EXPECT_EQ(Status(window), "12 minutes");
}

TEST_F(PowerHistoryWindowTest, FollowsAFileReplacedUnderIt) {
    auto writer = powerhistory::OpenRootHistoryWriter(1000);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(historyscene::WriteMinutes(*writer, m_nowMinute - 30 * 60, 30));
    PowerHistoryWindow window;
    EXPECT_EQ(Status(window), "30 minutes");

    // The old writer is let go before its file is removed; the next open then creates a new file
    // under the same path. It holds fewer minutes than the old one, so both a stale 30 and a sum
    // of 35 would fail the test.
    writer.reset();
    std::filesystem::remove(powerhistory::RootHistoryPath());
    writer = powerhistory::OpenRootHistoryWriter(1000);
    ASSERT_TRUE(writer);
    ASSERT_TRUE(historyscene::WriteMinutes(*writer, m_nowMinute - 5 * 60, 5));
    EXPECT_TRUE(WaitForStatus(window, "5 minutes"));
}

// The day's failure as a red span on every chart; the transfer points as dashed lines on the
// voltage chart alone.
TEST_F(PowerHistoryWindowTest, MarksTheLogsProblemsAndTheTransferPoints) {
    // From 12:01 the day before, 1440 minutes end with the one in progress at 12:00. The problem
    // from 0:00 to 1:00 lies inside them.
    const std::int64_t dayStart = m_nowMinute - 24 * 3600 + 60;
    auto writer = powerhistory::OpenRootHistoryWriter(2000);
    ASSERT_TRUE(writer);
    // No failure is passed, so the voltage never drops out and the red has to come from the log's
    // records.
    ASSERT_TRUE(historyscene::WriteMinutes(*writer, dayStart, 24 * 60));
    m_env.WriteLog({MakeRecord(2026, 6, 10, 0, 0, 0, EVT_PROBLEM_1),
                    MakeRecord(2026, 6, 10, 1, 0, 0, EVT_END_1)});
    PowerHistoryWindow window;
    window.resize(900, 760);
    window.show();
    QApplication::processEvents();
    window.Reload();

    const QImage image = window.grab().toImage();
    std::vector<const historyview::HistoryChart*> charts;
    for (const QWidget* child : window.findChildren<QWidget*>()) {
        if (const auto* chart = dynamic_cast<const historyview::HistoryChart*>(child)) {
            charts.push_back(chart);
        }
    }
    ASSERT_EQ(charts.size(), 4u);
    const auto count = [&](const historyview::HistoryChart* chart, QColor colour) {
        // The picture is of the whole window, so the chart's corner is mapped to window
        // coordinates before its pixels are counted.
        const QRect area(chart->mapTo(&window, QPoint(0, 0)), chart->size());
        int found = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                found += image.pixelColor(x, y) == colour;
        }
        return found;
    };
    // Pixels must match exactly; a blend of these colours with the background doesn't count.
    const QColor problem(200, 30, 30), level(220, 120, 0);
    for (const auto* chart : charts) EXPECT_GT(count(chart, problem), 0);
    // Relies on the voltage chart being the first one found.
    EXPECT_GT(count(charts[0], level), 0);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(count(charts[i], level), 0);
}

}  // namespace
