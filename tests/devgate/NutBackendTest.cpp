// The NUT backend against a private upsd with NUT's dummy driver: values, events, writes through
// upsd with credentials, and link faults of the driver and of upsd.
#include <gtest/gtest.h>

#include "tests/devgate/NutFixture.h"
#include "tests/support/PrivateUpsd.h"

namespace {

// Charge, runtime and load differ from those of the built-in simulated UPS (100, 1500 and 30), so
// values from the wrong source would show. There are no outlet lines, which lets a test check that
// such items stay absent.
const std::string kDevice =
    "ups.status: OL\nbattery.charge: 87\nbattery.runtime: 1234\nups.load: 41\n"
    "input.voltage: 118\ninput.voltage.nominal: 120\nups.beeper.status: enabled\n"
    "input.sensitivity: M\ninput.transfer.low: 97\ninput.transfer.low.min: 88\n"
    "input.transfer.low.max: 100\ninput.transfer.high: 127\nups.realpower.nominal: 900\n";

class NutBackendTest : public NutFixture {
protected:
    void SetUp() override {
        env.Set("DEVGATE_NUT", upsd.Target());
        ASSERT_EQ(generator.InitUPS(), RESULT_OK);
        // InitUPS may return before values have come from upsd, so each test waits here for the
        // first ones. Events gathered on the way are then dropped, so that a test counts only its
        // own.
        ASSERT_TRUE(PollUntil([&] { return Snapshot().BatteryCharge.has_value(); }))
            << "upsd did not serve the dummy UPS; see " << upsd.dir.Path();
        ForgetEvents();
    }
    static std::string Credentials() {
        return std::string("user = ") + testenv::PrivateUpsd::kUser +
               "\npassword = " + testenv::PrivateUpsd::kPassword + "\n";
    }
    // The edit starts from kDevice, so a second call undoes the first. The name must occur in
    // kDevice: otherwise at is npos and replace throws std::out_of_range.
    void ChangeDevice(const std::string& name, const std::string& value) {
        auto text = kDevice;
        const auto at = text.find(name + ": ");
        text.replace(at, text.find('\n', at) - at, name + ": " + value);
        upsd.WriteDevice(text);
    }

    // As a member of the derived class, upsd is built after the fixture's generator and destroyed
    // before it, so the generator has to cope with the server going away at teardown.
    testenv::PrivateUpsd upsd{kDevice};
};

TEST_F(NutBackendTest, TheDummyUpsValuesReachTheSnapshotAndItems) {
    const CUPSData& s = Snapshot();
    EXPECT_EQ(s.UtilityPower, 1);
    EXPECT_EQ(s.BatteryCharge, 87);
    EXPECT_EQ(s.RuntimeRemaining, 1234);
    EXPECT_EQ(s.LoadPercent, 41);
    EXPECT_EQ(s.InputVoltage, 118);
    EXPECT_EQ(s.AlarmSetting, 0);
    EXPECT_EQ(s.BatteryConnected, 1);
    EXPECT_EQ(Item(NominalVoltage), 120);
    EXPECT_EQ(Item(TransferVoltage2Min), 88);
    // M is the middle of the scale, between L as 0 and H as 2.
    EXPECT_EQ(Item(SensitivityLevel), 1);
    EXPECT_EQ(Item(LoadCapacity), 900);
    EXPECT_EQ(Item(OutletSetting1), std::nullopt) << "what the UPS does not report stays absent";
}

TEST_F(NutBackendTest, GoingOnBatteryRaisesUtilityLostOnce) {
    ChangeDevice("ups.status", "OB DISCHRG");
    ASSERT_TRUE(PollUntil([&] { return Snapshot().UtilityPower == 0; }));
    // Polling goes on after the change has been seen, to give a repeated event time to show up.
    PollAWhile();
    EXPECT_EQ(counts[EventUtilityLost], 1);
    EXPECT_EQ(collected, EventUtilityLost);
}

TEST_F(NutBackendTest, WritesReachTheDriverThroughUpsdWithCredentials) {
    GiveCredentials(Credentials(), 0640);
    CEventGenerator writer;
    ASSERT_EQ(writer.InitUPS(), RESULT_OK);
    // Without a link the writes below would return RESULT_NO_DEVICE.
    ASSERT_TRUE(PollUntil([&] { return writer.IsDevicePresent(); }));
    testing::internal::CaptureStderr();
    EXPECT_EQ(writer.SetDataItem(TransferVoltage2, 92), RESULT_OK);
    EXPECT_EQ(writer.SetDataItem(SensitivityLevel, 2), RESULT_OK);
    // The first generator reads through its own worker, from upsd.
    EXPECT_TRUE(PollUntil([&] { return Item(TransferVoltage2) == 92; }));
    EXPECT_TRUE(PollUntil([&] { return Item(SensitivityLevel) == 2; }));
    PollAWhile();  // upsd's tracking has the driver's answers by now
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "writes carried out leave no log";
    // Two settings were written, and their changes may fall into one poll or two, so the count is
    // a lower bound.
    EXPECT_TRUE(counts[EventSettingsChanged] >= 1);
}

TEST_F(NutBackendTest, WritesWithoutGoodCredentialsChangeNothing) {
    // Readable by others: refused, so upsd sees no login and refuses the write.
    GiveCredentials(Credentials(), 0644);
    CEventGenerator writer;
    ASSERT_EQ(writer.InitUPS(), RESULT_OK);
    ASSERT_TRUE(PollUntil([&] { return writer.IsDevicePresent(); }));
    testing::internal::CaptureStderr();
    // 92 lies within the reported limits of 88 to 100 and is passed on, so upsd's refusal does not
    // reach the return value. 101 is above the limit and is turned down by the generator.
    EXPECT_EQ(writer.SetDataItem(TransferVoltage2, 92), RESULT_OK) << "results are not examined";
    EXPECT_EQ(writer.SetDataItem(TransferVoltage2, 101), RESULT_BAD_ARGUMENT) << "out of range";
    PollAWhile();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Item(TransferVoltage2), 97);
    EXPECT_EQ(collected & EventSettingsChanged, 0u);
    // The one trace of the refusal.
    EXPECT_NE(log.find("Devgate: SET VAR input.transfer.low 92 on " + upsd.Target() +
                       ": refused by upsd\n"),
              std::string::npos)
        << log;
}

// upsd tells a driver that went away as stale data first or as not connected: either is a lost
// link (EventLinkLost2 or EventLinkLost), reported once.
constexpr EventParam kLinkLost = EventLinkLost | EventLinkLost2;

// Each row pairs the calls that stop and restart the same part, so one loop body serves both
// faults.
struct LinkFault {
    const char* what;
    void (testenv::PrivateUpsd::*stop)();
    void (testenv::PrivateUpsd::*start)();
};

TEST_F(NutBackendTest, TheDriverOrUpsdGoingAndComingBackIsLinkLostAndMadeOnce) {
    const LinkFault faults[] = {
        {"driver", &testenv::PrivateUpsd::StopDriver, &testenv::PrivateUpsd::StartDriver},
        {"upsd", &testenv::PrivateUpsd::StopServer, &testenv::PrivateUpsd::StartServer},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Without this, the events of the driver's round would count towards upsd's.
        ForgetEvents();
        (upsd.*fault.stop)();
        ASSERT_TRUE(PollUntil([&] { return collected & kLinkLost; }));
        EXPECT_FALSE(generator.IsDevicePresent());
        EXPECT_FALSE(Snapshot().UtilityPower) << "no snapshot values without a link";
        EXPECT_FALSE(Snapshot().LoadPercent);
        PollAWhile();
        // The two counts are added because a loss reported first as one and then as the other
        // would be two reports of one fault.
        EXPECT_EQ(counts[EventLinkLost] + counts[EventLinkLost2], 1);

        (upsd.*fault.start)();
        // The UPS comes back with status OL; on battery the event would be EventLinkMade2 and this
        // wait would fail.
        ASSERT_TRUE(PollUntil([&] { return collected & EventLinkMade; }));
        EXPECT_EQ(Snapshot().BatteryCharge, 87);
        PollAWhile();
        EXPECT_EQ(counts[EventLinkMade], 1);
        EXPECT_EQ(counts[EventLinkLost] + counts[EventLinkLost2], 1);
    }
}

// The options page makes a generator of its own for one read: it shares the running worker.
TEST_F(NutBackendTest, AGeneratorMadeLaterAnswersAtOnce) {
    CEventGenerator later;
    ASSERT_EQ(later.InitUPS(), RESULT_OK);
    double nominal = 0;
    // No wait comes before this read: SetUp has already seen values arrive at the shared worker.
    EXPECT_EQ(later.GetDataItem(NominalVoltage, &nominal), RESULT_OK);
    EXPECT_EQ(nominal, 120);
    CEvents events;
    later.GetUPSEvents(events);
    EXPECT_EQ(events.Bits(), 0u) << "the UPS as found is no news";
}

TEST_F(NutBackendTest, AnUnknownUpsNameIsNoUps) {
    env.Set("DEVGATE_NUT", "nosuch@127.0.0.1:" + std::to_string(upsd.Port()));
    CEventGenerator other;
    // The target is well formed, so InitUPS accepts it; that upsd has no such UPS shows only as a
    // missing device.
    ASSERT_EQ(other.InitUPS(), RESULT_OK);
    PollAWhile();
    EXPECT_FALSE(other.IsDevicePresent());
    double value = 0;
    EXPECT_EQ(other.GetDataItem(NominalVoltage, &value), RESULT_NO_DEVICE);
}

TEST_F(NutBackendTest, WithoutANameTheFirstUpsIsWatched) {
    // With no @ in the target, the text is just host and port.
    env.Set("DEVGATE_NUT", "127.0.0.1:" + std::to_string(upsd.Port()));
    CEventGenerator other;
    ASSERT_EQ(other.InitUPS(), RESULT_OK);
    EXPECT_TRUE(PollUntil([&] { return other.IsDevicePresent(); }));
}

}  // namespace
