#pragma once
// One fixture for the window's tests: a private machine and user store, event log, simulated UPS
// device file and lock folder per test; the English resource bundle from the build; scripted
// message boxes; a UPS service whose running state the test sets; help and launch requests
// recorded. StartApp runs the application start-up as the program does, Tick one poll.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "core/StatusWord.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/ServiceManager.h"
#include "records/EventLogStore.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"
#include "tests/support/UiFakes.h"
#include "ui/app/PageClasses.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/framework/CMainFrame.h"
#include "ui/framework/CVelunderApp.h"
#include "ui/framework/CVelunderView.h"
#include "ui/framework/HelpViewer.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace uitest {

// A healthy advanced UPS on utility power in the form of the simulator's device file.
inline constexpr const char* kHealthyUps =
    "ups.status: OL\n"
    "battery.charge: 100\n"
    "battery.runtime: 1500\n"
    "battery.voltage: 13.6\n"
    "ups.load: 30\n"
    "ups.realpower.nominal: 900\n"
    "input.voltage: 120\n"
    "input.voltage.nominal: 120\n";

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Dir().empty());
        const std::string dir = Dir();
        SetEnv("VELUNDER_IS_ADMIN", "1");
        m_system.env.Set("VELUNDER_OS_VERSION", std::nullopt);
        m_system.env.Set("VELUNDER_UI_STATE", std::nullopt);

        SetResourceLibrarySearchPath({QStringLiteral(VELUNDER_TEST_BIN_DIR)});
        SetResourceErrorReporter(
            [](const QString& message) { ADD_FAILURE() << message.toStdString(); });
        LoadResourceLibrary();

        SetString(settings::kProductKey, settings::kInstallPath, dir);
        SetString(settings::kEventloggingKey, settings::kImagePath, dir + "/eventlog.dat");
        SetDword(settings::kSettingsKey, settings::kAdvancedUPS, 1);
        SetDword(settings::kTechnicalDataKey, settings::kTestUsage, 1);
        SetDword(settings::kTechnicalDataKey, settings::kNormalVoltageUPS, 1);
        WriteUps(kHealthyUps);
    }

    void TearDown() override { m_app.reset(); }

    // The program's start-up; false when it ends without a window.
    bool StartApp(const PageClassTable& pages = VelunderPageClasses(),
                  const std::string& commandLine = "Velunder") {
        m_app = std::make_unique<CVelunderApp>(commandLine, pages);
        // The poll is driven by Tick: a test decides when the UPS is asked.
        const bool started = m_app->InitInstance();
        if (m_app->MainFrame()) m_app->MainFrame()->PollTimer().stop();
        return started;
    }

    void Tick() { m_app->MainFrame()->OnTimer(kPollTimerId); }

    CVelunderApp& App() { return *m_app; }
    PageSet& Pages() { return m_app->Pages(); }
    CVelunderView* Front() { return m_app->MainFrame()->GetActiveView(); }

    void SetEnv(const char* name, const std::string& value) { m_system.env.Set(name, value); }

    void WriteUps(const std::string& deviceFile) { ASSERT_TRUE(m_system.WriteDevice(deviceFile)); }
    void UnplugUps() { WriteUps(std::string(kHealthyUps) + "sim.link: unplugged\n"); }

    static void SetDword(const char* key, const char* name, std::uint32_t value) {
        CRegistryKey k(key, HKEY_LOCAL_MACHINE, true);
        ASSERT_TRUE(k.WriteDword(name, value));
    }
    static void SetString(const char* key, const char* name, const std::string& value) {
        CRegistryKey k(key, HKEY_LOCAL_MACHINE, true);
        ASSERT_TRUE(
            k.WriteString(name, value.c_str(), static_cast<std::uint32_t>(value.size() + 1)));
    }

    // A power problem (kind 1 unless code says otherwise) that started this many days ago.
    static EventLogRecord ProblemDaysAgo(int days, std::uint32_t code = EVT_PROBLEM_1) {
        using namespace std::chrono;
        const platform::DateTime t =
            platform::Clock::ToLocal(platform::Clock::Now() - hours(24 * days));
        EventLogRecord record;
        record.time = {
            static_cast<std::uint16_t>(t.year),      static_cast<std::uint16_t>(t.month),
            static_cast<std::uint16_t>(t.dayOfWeek), static_cast<std::uint16_t>(t.day),
            static_cast<std::uint16_t>(t.hour),      static_cast<std::uint16_t>(t.minute),
            static_cast<std::uint16_t>(t.second),    0};
        record.code = code;
        return record;
    }
    // Written at ImagePath as a user's writer writes it, whoever runs the tests (root's writer
    // keeps to its own fixed log).
    static void LogProblemDaysAgo(int days) {
        EventLogStore store(settings::kEventloggingKey, EventLogStore::Writer::User);
        ASSERT_EQ(store.Append(ProblemDaysAgo(days)), RESULT_OK);
    }

    std::string Dir() const { return m_system.dir.Path().string(); }

    testenv::IsolatedSystem m_system;
    testenv::ScriptedModalUi m_modal;
    testenv::RecordingHelpViewer m_help;
    testenv::FakeServiceManager m_service;
    testenv::RecordingLauncher m_launcher;
    std::unique_ptr<CVelunderApp> m_app;

private:
    testenv::ScopedReplacement<ModalUi> m_modalInstalled{m_modal};
    testenv::ScopedReplacement<HelpViewer> m_helpInstalled{m_help};
    testenv::ScopedReplacement<platform::ServiceManager> m_serviceInstalled{m_service};
    testenv::ScopedReplacement<platform::Launcher> m_launcherInstalled{m_launcher};
};

}  // namespace uitest
