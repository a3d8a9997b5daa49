// A self-test of the simulated UPS started by one upssim process that ends at once, and ended
// by whichever process looks at the UPS once it is due: the test's state lives in the device
// file, not in the process that started it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "devgate/DeviceFile.h"
#include "devgate/SimDevice.h"
#include "tests/tools/upssim/UpssimFixture.h"

namespace {

using namespace std::chrono_literals;

// Long enough that a look right after the start comes before the end even on a busy machine;
// a look that came later anyway is not held against the program.
constexpr auto kLength = 1500ms;

class UpssimSelfTest : public UpssimFixture {
protected:
    void SetUp() override {
        env.Set("DEVGATE_SIM_SELFTEST_MS", std::to_string(kLength.count()));
        ExpectSucceeds({"plug"});
    }
    std::string Variable(const std::string& name) const {
        const auto values = devgate::DeviceFile::Parse(ReadDevice()).Values();
        const auto it = values.find(name);
        return it == values.end() ? "(none)" : it->second;
    }
    std::string TestResult() const { return Variable("ups.test.result"); }
    std::string StartMark() const { return Variable(devgate::kSimSelfTestStartedVariable); }
};

struct EndCase {
    const char* outcome;  // sim.selftest.result
    const char* result;   // ups.test.result at the end
};

TEST_F(UpssimSelfTest, ATestWhoseStarterEndedIsEndedByALaterShow) {
    const EndCase cases[] = {{"passed", "Done and passed"}, {"failed", "Done and error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        ExpectSucceeds({"set", "sim.selftest.result", c.outcome});
        ExpectSucceeds({"selftest"});
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(TestResult(), "In progress");
        EXPECT_NE(StartMark(), "(none)");

        const auto again = upssimtest::Run({"selftest"});
        EXPECT_EQ(again.exitCode, 1) << "one test at a time, across processes";
        EXPECT_TRUE(again.err.starts_with("upssim: ")) << again.err;
        ExpectSucceeds({"show"});
        if (std::chrono::steady_clock::now() - started < kLength) {
            EXPECT_EQ(TestResult(), "In progress") << "a look before the end leaves it running";
            std::this_thread::sleep_until(started + kLength + 50ms);
            EXPECT_EQ(TestResult(), "In progress") << "nobody looked since it was due";
        }
        ExpectSucceeds({"show"});
        EXPECT_EQ(TestResult(), c.result);
        EXPECT_EQ(StartMark(), "(none)");
    }
}

// The built-in UPS lives in one process only; a test started on it goes into the file, so that
// it outlives that process.
TEST_F(UpssimSelfTest, WithoutAFileTheTestStartsTheDefaultFile) {
    env.Set("DEVGATE_SIM_FILE", std::nullopt);
    ExpectSucceeds({"selftest"});
    const auto file = testenv::ReadFile(dir.File("run/velunder/ups.dev"));
    ASSERT_TRUE(file);
    EXPECT_EQ(devgate::DeviceFile::Parse(*file).Values().at("ups.test.result"), "In progress");
}

TEST_F(UpssimSelfTest, NoTestOnBatteryOrWithoutABattery) {
    const std::vector<std::string> refusing[] = {{"set", "ups.status", "OB"},
                                                 {"unset", "battery.charge"}};
    for (const auto& change : refusing) {
        SCOPED_TRACE(change[1]);
        ExpectSucceeds({"plug"});
        ExpectSucceeds(change);
        const std::string before = ReadDevice();
        EXPECT_EQ(upssimtest::Run({"selftest"}).exitCode, 1);
        EXPECT_EQ(ReadDevice(), before);
        std::filesystem::remove(path);
    }
}

}  // namespace
