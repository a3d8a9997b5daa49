// The service keeping the alarm's quiet hours over time, against a scripted NUT server (NUT's
// dummy driver takes no instant commands), the clock moved across the period's ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/SettingsKeys.h"
#include "devgate/BackendFactory.h"
#include "platform/RegistryStore.h"
#include "service/AlarmQuietHours.h"
#include "tests/devgate/NutFixture.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedNutServer.h"

namespace {

constexpr platform::DateTime At(int day, int hour, int minute, int second = 0) {
    return {2026, 3, 0, day, hour, minute, second, 0};
}

class AlarmQuietHoursTest : public NutFixture {
protected:
    AlarmQuietHoursTest() { env.Set("VELUNDER_SERVICE_STORE", store.File("service.db")); }

    // The UPS with its beeper as given, and the window's choice: alarm off from 20:00 to 08:00.
    void Start(const std::string& beeper) {
        server = std::make_unique<testenv::ScriptedNutServer>(
            "scripted",
            std::map<std::string, std::string>{{"ups.status", "OL"}, {"ups.beeper.status", beeper}},
            std::set<std::string>{"beeper.disable", "beeper.enable"});
        GiveCredentials("user = operator\npassword = pw1\n", 0640);
        env.Set("DEVGATE_NUT", "127.0.0.1:" + std::to_string(server->Port()));
        StoreAlarm({2, 1, 20, 8});
        ErrCode error = RESULT_OK;
        backend = devgate::MakeBackend(&error);
        ASSERT_TRUE(backend);
    }
    void StoreAlarm(const std::array<std::uint32_t, 4>& values) {
        const char* names[] = {
            settings::kNotificationAlarmChoice, settings::kNotificationOffBetweenHours,
            settings::kNotificationOffStartHour, settings::kNotificationOffEndHour};
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        for (std::size_t i = 0; i < values.size(); ++i) {
            machine.SetValue(settings::kSettingsKey, names[i],
                             platform::RegValue::Dword(values[i]));
        }
    }
    // The UPS's beeper changed, as it would be by the command just sent or by hand.
    void UpsBeeper(const std::string& status) { server->Set("ups.beeper.status", status); }

    // One poll of the service at the local time given, once the worker has seen the UPS's beeper
    // as the server has it now.
    void PollAt(const platform::DateTime& local, const std::string& beeper) {
        clock.Set(local);
        ASSERT_TRUE(PollUntil([&] {
            const devgate::DeviceState& state = backend->Refresh();
            const std::string* seen = state.Find("ups.beeper.status");
            return state.IsLinked() && state.known && seen && *seen == beeper;
        }));
        quietHours.Poll(*backend, backend->Refresh(), false);
    }
    std::vector<std::string> Commands() {
        // The commands reach the server from the worker's thread.
        PollAWhile();
        std::vector<std::string> commands;
        for (const auto& line : server->Received()) {
            if (line.starts_with("INSTCMD ")) commands.push_back(line);
        }
        return commands;
    }

    testenv::ScopedFakeClock clock{At(1, 19, 59, 59)};
    std::unique_ptr<testenv::ScriptedNutServer> server;
    std::unique_ptr<devgate::Backend> backend;
    service::AlarmQuietHours quietHours{false};
};

TEST_F(AlarmQuietHoursTest, OneDisableWhenThePeriodBeginsAndOneEnableWhenItEnds) {
    Start("enabled");
    PollAt(At(1, 19, 59, 59), "enabled");
    EXPECT_TRUE(Commands().empty());

    PollAt(At(1, 20, 0, 0), "enabled");
    PollAt(At(1, 20, 0, 5), "enabled");  // the UPS has not reported the change yet
    const std::vector<std::string> disabled = {"INSTCMD scripted beeper.disable"};
    EXPECT_EQ(Commands(), disabled);

    UpsBeeper("disabled");
    PollAt(At(2, 7, 59, 59), "disabled");
    EXPECT_EQ(Commands(), disabled);

    PollAt(At(2, 8, 0, 0), "disabled");
    PollAt(At(2, 8, 0, 5), "disabled");
    const std::vector<std::string> both = {"INSTCMD scripted beeper.disable",
                                           "INSTCMD scripted beeper.enable"};
    EXPECT_EQ(Commands(), both);
}

TEST_F(AlarmQuietHoursTest, NothingIsSentToAnAlarmAlreadyAsThePeriodWants) {
    Start("disabled");
    PollAt(At(1, 20, 0, 0), "disabled");
    UpsBeeper("enabled");
    PollAt(At(2, 8, 0, 0), "enabled");
    EXPECT_TRUE(Commands().empty());
}

// The window sends the period once at Apply; an alarm switched by hand in the period stays so
// until the period ends or another one is applied.
TEST_F(AlarmQuietHoursTest, AnAlarmSwitchedByHandStaysUntilThePeriodChanges) {
    Start("enabled");
    PollAt(At(1, 21, 0, 0), "enabled");
    UpsBeeper("enabled");
    PollAt(At(1, 22, 0, 0), "enabled");
    const std::vector<std::string> once = {"INSTCMD scripted beeper.disable"};
    EXPECT_EQ(Commands(), once);

    StoreAlarm({2, 1, 22, 6});
    PollAt(At(1, 22, 0, 1), "enabled");
    const std::vector<std::string> again = {"INSTCMD scripted beeper.disable",
                                            "INSTCMD scripted beeper.disable"};
    EXPECT_EQ(Commands(), again);
}

TEST(KeptQuietPeriod, OnlyTheChoiceOfQuietHoursWithAPeriodOfRealHours) {
    struct Case {
        service::StoredAlarmChoice stored;
        bool kept;
    };
    const Case cases[] = {
        {{2, 1, 20, 8}, true},
        {{2, 1, 0, 23}, true},
        {{0, 1, 20, 8}, false},
        {{1, 1, 20, 8}, false},
        {{3, 1, 20, 8}, false},
        {{2, 0, 20, 8}, false},
        {{2, 7, 20, 8}, false},
        {{2, 1, 24, 8}, false},
        {{2, 1, 20, 4000000000u}, false},
        {{2, 1, std::nullopt, 8}, false},
        {{std::nullopt, 1, 20, 8}, false},
    };
    for (const Case& c : cases) {
        const auto period = service::KeptQuietPeriod(c.stored);
        EXPECT_EQ(period.has_value(), c.kept)
            << c.stored.choice.value_or(99) << " " << c.stored.periodInUse.value_or(99) << " "
            << c.stored.startHour.value_or(99) << " " << c.stored.endHour.value_or(99);
    }
}

}  // namespace
