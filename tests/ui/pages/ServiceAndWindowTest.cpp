// The whole system on the simulated UPS: the UPS service and the window watch the one machine-wide
// device file, upssim changes it as an operator would, and the window shows what the service
// wrote: the event log on the performance page, the UPS's identity on the technical data page.
#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "UiTestSupport.h"
#include "platform/RegistryStore.h"
#include "tests/support/Process.h"
#include "ui/controls/CPanelTxt.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/framework/TextFormat.h"
#include "ui/pages/CPerformance.h"
#include "ui/pages/CTechData.h"

namespace {

class ServiceAndWindowTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Neither is told which file: the machine-wide default, whose folder the package makes.
        m_system.env.Set("DEVGATE_SIM_FILE", std::nullopt);
        SetEnv("VELUNDER_RUN_DIR", Dir() + "/run");
        ASSERT_TRUE(std::filesystem::create_directories(Dir() + "/run/sim"));
        // Everything the service could touch lies in the test's folder; no bus answers it.
        SetEnv("VELUNDER_SYSROOT", Dir());
        SetEnv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + Dir() + "/no-bus");
        ASSERT_TRUE(std::filesystem::create_directories(Dir() + "/var/lib/velunder"));
        SetString(settings::kEventloggingKey, settings::kImagePath,
                  Dir() + "/var/lib/velunder/eventlog.dat");
        // The service's clock, so that a problem lasts minutes at once.
        SetEnv("VELUNDER_FAKE_NOW_FILE", Dir() + "/now");
    }
    void TearDown() override {
        if (m_service) StopService();
        uitest::UiTest::TearDown();
    }

    // The service's local time; the window keeps the real one, whose period shows the problem.
    void SetServiceNow(std::time_t at) {
        char text[32];
        std::tm local{};
        localtime_r(&at, &local);
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
        ASSERT_TRUE(testenv::WriteFileAtomically(Dir() + "/now", std::string(text) + "\n"));
        m_serviceNow = text;
    }
    // Whether the service's state file holds the line.
    bool ServiceSays(const std::string& line) {
        const auto state = testenv::ReadFile(Dir() + "/run/qel-ups-service.state");
        return state && state->find(line + "\n") != std::string::npos;
    }
    void StartService() {
        // Root's service has no folders of the user's: only the machine-wide file is common.
        testenv::ScopedEnv runtime("XDG_RUNTIME_DIR", Dir() + "/root-runtime");
        testenv::ScopedEnv state("XDG_STATE_HOME", Dir() + "/root-state");
        testenv::ScopedEnv home("HOME", Dir() + "/root-home");
        m_service.emplace(std::vector<std::string>{QEL_UPS_SERVICE_PATH, "--dry-run"});
        ASSERT_TRUE(m_service->Started());
    }
    void StopService() {
        m_service->Signal(SIGTERM);
        EXPECT_EQ(m_service->Wait().exitCode, 0);
        m_service.reset();
    }
    static void Upssim(std::vector<std::string> args) {
        args.insert(args.begin(), std::string(VELUNDER_TEST_BIN_DIR) + "/upssim");
        const testenv::ProcessResult run = testenv::RunProcess(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    // Polls the window until done says so, or long enough for any loaded machine.
    bool PollUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            Tick();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    template <class Page>
    Page* Show(int pageId) {
        Pages().ShowPage(pageId, false);
        Tick();
        return dynamic_cast<Page*>(Pages().Page(pageId));
    }
    QString StatusLine() { return Front()->Footer().StatusLine()->Text(); }

    std::optional<testenv::ChildProcess> m_service;
    std::string m_serviceNow;
};

TEST_F(ServiceAndWindowTest, TheWindowShowsWhatTheServiceSawOnTheSharedSimulatedUps) {
    const std::time_t start = std::time(nullptr) - 600;
    SetServiceNow(start);
    StartService();
    ASSERT_TRUE(StartApp());
    Tick();

    Upssim({"set", "ups.status", "OB"});
    EXPECT_TRUE(PollUntil([&] { return ServiceSays("problem-since=" + m_serviceNow); }));
    // The window follows the same file.
    EXPECT_TRUE(PollUntil([&] {
        return Front()->Footer().PowerSourceValue()->Text() == LoadText(IDS_BATTERY_POWER);
    }));
    SetServiceNow(start + 150);
    EXPECT_TRUE(PollUntil([&] { return ServiceSays("checked=" + m_serviceNow); }));
    Upssim({"set", "ups.status", "OL"});
    EXPECT_TRUE(PollUntil([&] { return ServiceSays("problem-since=none"); }));
    // The problem ended after two and a half minutes; the performance page counts it.
    auto* performance = Show<CPerformance>(PagePerformance);
    ASSERT_NE(performance, nullptr);
    const QString oneProblem = FormatText(LoadText(IDS_FMT_PERF_TOTAL), {1LL});
    EXPECT_TRUE(PollUntil([&] { return performance->TotalCount()->Text() == oneProblem; }))
        << performance->TotalCount()->Text().toStdString();

    auto* techData = Show<CTechData>(PageTechData);
    ASSERT_NE(techData, nullptr);
    EXPECT_EQ(techData->RowValue(CTechData::RowModel)->Text(), "Simulated UPS 1500");
    EXPECT_EQ(techData->RowValue(CTechData::RowSerialNumber)->Text(), "SIM1500-000001");

    StopService();
    // As a service that could protect leaves it: only the stopped service says "Not protected".
    platform::RegistryStore(platform::RegHive::LocalMachine,
                            platform::RegistryStore::ServiceStorePath())
        .SetValue(settings::kShutdownKey, settings::kAbortShutdownImminent,
                  platform::RegValue::Dword(0));
    EXPECT_TRUE(PollUntil([&] { return StatusLine() == LoadText(IDS_STATUS_NOT_PROTECTED); }))
        << StatusLine().toStdString();
}

}  // namespace
