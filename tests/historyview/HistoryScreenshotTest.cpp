// The history window as a user sees it, on a display of the test's own: a day with a power
// failure, drawn by the viewer program into a picture. VELUNDER_KEEP_SHOT names a file to keep
// the picture in for review by eye.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "platform/Clock.h"
#include "records/PowerHistoryFile.h"
#include "tests/historyview/HistoryScene.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/Process.h"

namespace {

std::int64_t Seconds(const platform::DateTime& local) {
    return std::chrono::duration_cast<std::chrono::seconds>(
               platform::Clock::FromLocal(local).time_since_epoch())
        .count();
}

TEST(HistoryScreenshotTest, DayWithAPowerFailure) {
    EventLogTestEnv env;
    testenv::PrivateDisplay display;
    ASSERT_TRUE(display.Ready());
    env.system.env.Set("QT_QPA_PLATFORM", "xcb");
    env.system.env.Set("VELUNDER_FAKE_NOW", "2026-03-14T18:30:00");
    const std::int64_t now =
        Seconds({.year = 2026, .month = 3, .day = 14, .hour = 18, .minute = 30});
    const historyview::TimeSpan failure{
        Seconds({.year = 2026, .month = 3, .day = 14, .hour = 13, .minute = 42, .second = 20}),
        Seconds({.year = 2026, .month = 3, .day = 14, .hour = 14, .minute = 9, .second = 50})};

    auto writer = powerhistory::OpenRootHistoryWriter();
    ASSERT_TRUE(writer);
    const std::int64_t minutes = 24 * 60;
    ASSERT_TRUE(
        historyscene::WriteMinutes(*writer, now / 60 * 60 - minutes * 60, minutes, failure));
    env.WriteLog({MakeRecord(2026, 3, 14, 13, 42, 20, EVT_PROBLEM_1),
                  MakeRecord(2026, 3, 14, 14, 9, 50, EVT_END_1)});

    const std::string shot = env.system.dir / "history.png";
    const testenv::ProcessResult result =
        testenv::RunProcess({VLNHISTORY_PATH, "--range", "day", "--screenshot", shot});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    // The failure's mark on the time axis, in the red of the problems.
    int problemPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            problemPixels += image.pixelColor(x, y) == QColor(200, 30, 30);
    }
    EXPECT_GT(problemPixels, 0);
    if (const char* keep = std::getenv("VELUNDER_KEEP_SHOT")) {
        std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace
