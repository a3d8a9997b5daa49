#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/PollCycle.h"
#include "core/StatusWord.h"
#include "platform/RegistryStore.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/StoreLock.h"

namespace {

using settings::kDefaultKey;
using settings::kSettingsKey;
using settings::kShutdownKey;
using settings::kTechnicalDataKey;

// Records what the poll asks of the window, in order, and writes its changes as the window does:
// on a writer thread, the answers brought back to the poll's thread by Settle.
class RecordingHost : public PollHost, public UpsPage {
public:
    void WriteSettings(std::vector<StoreWriter::Change> changes, StoreWriter::Done done) override {
        m_writer.Write(std::move(changes), [this, done = std::move(done)](bool written) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_answers.emplace_back(done, written);
        });
    }
    // Waits until every change queued so far was answered and hands the answers to the poll.
    void Settle() {
        ASSERT_TRUE(m_writer.WaitUntilIdle(std::chrono::seconds(20)));
        std::vector<std::pair<StoreWriter::Done, bool>> answers;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            answers.swap(m_answers);
        }
        for (const auto& [done, written] : answers) done(written);
    }
    bool WritePending() { return !m_writer.WaitUntilIdle(std::chrono::milliseconds(0)); }

    void PostQuit(int exitCode) override { log.push_back("quit " + std::to_string(exitCode)); }
    void ReactToEvents(CEvents&) override { log.push_back("react"); }
    UpsPage* PageInSlot(int slot) override { return slot % 2 == 0 ? this : nullptr; }
    void OnUpsUpdate(CEvents&, CUPSData* snapshot, CEventGenerator&, std::uint32_t word) override {
        log.push_back(snapshot ? "page" : "page without snapshot");
        words.push_back(word);
        if (duringPage) duringPage();
    }
    std::function<void()> duringPage;  // what a page does besides, at each update
    std::vector<std::string> log;
    std::vector<std::uint32_t> words;

private:
    std::mutex m_mutex;
    std::vector<std::pair<StoreWriter::Done, bool>> m_answers;
    // Last, so that it goes first: its thread may still be answering into m_answers.
    StoreWriter m_writer{platform::RegHive::LocalMachine};
};

class PollCycleTest : public ::testing::Test, protected CoreFixture {
protected:
    void SetUp() override {
        system.env.Set("VELUNDER_OS_VERSION", "2.6.1.7600");
        system.env.Set("VELUNDER_IS_ADMIN", "1");
    }
    // The limit once the poll's changes so far were answered.
    std::uint32_t RuntimeLimit() {
        host.Settle();
        std::uint32_t value = 0xFFFFFFFF;
        ReadDword(kSettingsKey, settings::kRuntimeRemainingLimit, &value);
        return value;
    }
    // A long-runtime UPS seen at one tick (limit 30, default 7) is gone before the next.
    void LongRuntimeUpsSeenThenGone() {
        SetDword(kDefaultKey, settings::kDefaultRuntimeRemaining, 7);
        SetDword(kSettingsKey, settings::kRuntimeRemainingLimit, 30);
        SetDword(kTechnicalDataKey, settings::kLongrunUPS, 1);
        poll.Start();
        poll.OnTimer(kPollTimerId);
        SetDword(kTechnicalDataKey, settings::kLongrunUPS, 0);
    }
    RecordingHost host;
    PollCycle poll{host};
};

TEST_F(PollCycleTest, WithoutASnapshotTheWordIsZeroAndPagesAreStillCalled) {
    EXPECT_EQ(ComputeStatusWord(poll.Generator(), nullptr, 0), 0u);
    // Never started: the library has handed out no snapshot.
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(host.log,
              (std::vector<std::string>{"react", "page without snapshot", "page without snapshot",
                                        "page without snapshot", "page without snapshot",
                                        "page without snapshot", "page without snapshot",
                                        "page without snapshot"}));
    EXPECT_EQ(host.words, std::vector<std::uint32_t>(7, 0u));
}

TEST_F(PollCycleTest, TerminateEndsTheProgramAfterThePagesHadOneMoreUpdate) {
    poll.Start();
    SetDword(kShutdownKey, settings::kTerminate, 1);
    poll.OnTimer(kPollTimerId);
    ASSERT_GE(host.log.size(), 3u);
    EXPECT_EQ(host.log[0], "quit 0");
    EXPECT_EQ(host.log[1], "react");
    EXPECT_EQ(host.log[2], "page");
}

TEST_F(PollCycleTest, OtherTimersOnlyAskForARedraw) {
    poll.Start();
    SetDword(kShutdownKey, settings::kTerminate, 1);
    poll.OnTimer(kPollTimerId + 1);
    EXPECT_TRUE(host.log.empty());
}

TEST_F(PollCycleTest, FallingLongRuntimeBitRestoresTheDefaultLimitOnce) {
    poll.Start();
    SetDword(kDefaultKey, settings::kDefaultRuntimeRemaining, 7);
    SetDword(kSettingsKey, settings::kRuntimeRemainingLimit, 30);

    SetDword(kTechnicalDataKey, settings::kLongrunUPS, 1);
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(RuntimeLimit(), 30u) << "rising writes nothing";
    EXPECT_TRUE(poll.StatusWord() & StatusLongRuntimeUps);

    SetDword(kTechnicalDataKey, settings::kLongrunUPS, 0);
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(RuntimeLimit(), 7u);

    SetDword(kSettingsKey, settings::kRuntimeRemainingLimit, 30);
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(RuntimeLimit(), 30u) << "staying clear writes nothing";
}

TEST_F(PollCycleTest, MissingDefaultLimitIsRestoredAsZero) {
    poll.Start();
    SetDword(kSettingsKey, settings::kRuntimeRemainingLimit, 30);
    SetDword(kTechnicalDataKey, settings::kLongrunUPS, 2);
    poll.OnTimer(kPollTimerId);
    SetDword(kTechnicalDataKey, settings::kLongrunUPS, 0);
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(RuntimeLimit(), 0u);
}

struct SettingBit {
    const char* key;
    const char* name;
    std::uint32_t value;
    std::uint32_t bit;  // expected set, or 0 for none of the settings bits
};

TEST_F(PollCycleTest, SettingsBitsFollowTheRegistryAtEveryPoll) {
    const SettingBit cases[] = {
        {kSettingsKey, settings::kAdvancedUPS, 1, StatusAdvancedUps},
        {kSettingsKey, settings::kAdvancedUPS, 2, 0},
        {kTechnicalDataKey, settings::kLongrunUPS, 5, StatusLongRuntimeUps},
        {kTechnicalDataKey, settings::kTestUsage, 1, StatusSelfTestInUse},
        {kTechnicalDataKey, settings::kTestUsage, 3, 0},
        {kTechnicalDataKey, settings::kNormalVoltageUPS, 1, StatusNormalVoltageUps},
    };
    constexpr std::uint32_t kSettingsBits =
        StatusAdvancedUps | StatusLongRuntimeUps | StatusSelfTestInUse | StatusNormalVoltageUps;
    poll.Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + std::to_string(c.value));
        SetDword(c.key, c.name, c.value);
        poll.OnTimer(kPollTimerId);
        EXPECT_EQ(poll.StatusWord() & kSettingsBits, c.bit);
        EXPECT_EQ(host.words.back(), poll.StatusWord());
        SetDword(c.key, c.name, 0);
    }
}

// Another program keeps the machine store locked for a few ticks: the settings bits stay as they
// were, and the end of the long runtime is not read into the lock, so no limit is rewritten.
TEST_F(PollCycleTest, ALockedStoreKeepsTheSettingsBitsAndWritesNothing) {
    constexpr std::uint32_t kSettingsBits =
        StatusAdvancedUps | StatusLongRuntimeUps | StatusSelfTestInUse | StatusNormalVoltageUps;
    SetDword(kSettingsKey, settings::kAdvancedUPS, 1);
    SetDword(kTechnicalDataKey, settings::kLongrunUPS, 1);
    SetDword(kTechnicalDataKey, settings::kTestUsage, 1);
    SetDword(kTechnicalDataKey, settings::kNormalVoltageUPS, 1);
    SetDword(kDefaultKey, settings::kDefaultRuntimeRemaining, 7);
    SetDword(kSettingsKey, settings::kRuntimeRemainingLimit, 30);
    poll.Start();
    poll.OnTimer(kPollTimerId);
    ASSERT_EQ(poll.StatusWord() & kSettingsBits, kSettingsBits);
    {
        testenv::StoreLock lock(system.dir.File("machine.db"), testenv::StoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        for (int tick = 0; tick < 2; ++tick) {
            poll.OnTimer(kPollTimerId);
            EXPECT_EQ(poll.StatusWord() & kSettingsBits, kSettingsBits) << "tick " << tick;
            EXPECT_EQ(host.words.back(), poll.StatusWord());
        }
    }
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(poll.StatusWord() & kSettingsBits, kSettingsBits);
    EXPECT_EQ(RuntimeLimit(), 30u);
}

// The long runtime ends while the store is locked: the limit is restored from the default once
// the store can be read again, not set to 0 from a read that met the lock.
TEST_F(PollCycleTest, LongRuntimeEndingDuringALockRestoresTheLimitAfterIt) {
    LongRuntimeUpsSeenThenGone();
    {
        testenv::StoreLock lock(system.dir.File("machine.db"), testenv::StoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        poll.OnTimer(kPollTimerId);
    }
    EXPECT_EQ(RuntimeLimit(), 30u);
    poll.OnTimer(kPollTimerId);
    EXPECT_EQ(RuntimeLimit(), 7u);
}

// The long runtime ends while another program reads the store, so the default can be read but
// no change can be made: the tick queues the restore and returns, and the polls go on. The limit
// lands once the reader is gone; a restore the store would not take in time is made again at a
// later tick.
TEST_F(PollCycleTest, TheLimitRestoredWhileTheStoreIsHeldLandsAfterItAndTheTicksGoOn) {
    struct Case {
        const char* lockWaitMs;
        bool heldPastTheWait;
    };
    for (const Case c : {Case{"0", false}, Case{"300", true}}) {
        SCOPED_TRACE(c.lockWaitMs);
        system.env.Set("VELUNDER_STORE_LOCK_WAIT_MS", c.lockWaitMs);
        LongRuntimeUpsSeenThenGone();
        {
            testenv::StoreLock lock(system.dir.File("machine.db"), testenv::StoreLock::Kind::Read);
            ASSERT_TRUE(lock.Held());
            poll.OnTimer(kPollTimerId);
            EXPECT_TRUE(host.WritePending());
            host.log.clear();
            poll.OnTimer(kPollTimerId);
            EXPECT_EQ(host.log.at(1), "page") << "the next tick reached the pages";
            if (c.heldPastTheWait) host.Settle();
        }
        EXPECT_EQ(RuntimeLimit(), c.heldPastTheWait ? 30u : 7u);
        poll.OnTimer(kPollTimerId);
        EXPECT_EQ(RuntimeLimit(), 7u);
    }
}

// The poll's reads share one read of the store, which other programs' writes wait for only while
// the poll runs and never while a page shows a dialog (whose event loop may last minutes).
TEST_F(PollCycleTest, ThePollHoldsTheStoreNeitherAfterItNorDuringAPagesDialog) {
    auto anotherProgramMayWrite = [&] {
        return testenv::StoreLock(system.dir.File("machine.db"),
                                  testenv::StoreLock::Kind::Exclusive)
            .Held();
    };
    SetDword(kTechnicalDataKey, settings::kLongrunUPS, 0);
    poll.Start();
    std::vector<bool> freeDuringPage;
    std::vector<bool> freeDuringDialog;
    host.duringPage = [&] {
        freeDuringPage.push_back(anotherProgramMayWrite());
        platform::RegistryReadPause dialog;
        freeDuringDialog.push_back(anotherProgramMayWrite());
    };
    poll.OnTimer(kPollTimerId);
    EXPECT_TRUE(anotherProgramMayWrite());
    ASSERT_FALSE(freeDuringPage.empty());
    EXPECT_FALSE(freeDuringPage.front()) << "the first page reads in the poll's snapshot";
    EXPECT_EQ(freeDuringDialog, std::vector<bool>(freeDuringPage.size(), true));
}

TEST_F(PollCycleTest, RightsAndPowerSourceBits) {
    poll.Start();
    poll.OnTimer(kPollTimerId);
    EXPECT_TRUE(poll.StatusWord() & StatusMayChangeSettings);
    EXPECT_FALSE(poll.StatusWord() & StatusNoPowerSource);

    system.env.Set("VELUNDER_IS_ADMIN", "0");
    RemoveDevice();
    poll.OnTimer(kPollTimerId);
    EXPECT_FALSE(poll.StatusWord() & StatusMayChangeSettings);
    EXPECT_TRUE(poll.StatusWord() & StatusNoPowerSource);
    // A device that cannot be asked has no fixed transfer point.
    EXPECT_TRUE(poll.StatusWord() & StatusTransferAdjustable);
}

TEST(NeedsRedraw, OnlyForEventsThatChangeTheWindow) {
    CEvents events;
    events.Set(EventUtilityLost);
    EXPECT_FALSE(NeedsRedraw(events));
    events.Set(EventUtilityBack);
    EXPECT_FALSE(NeedsRedraw(events));
    for (EventParam bit :
         {EventLinkMade, EventLinkLost, EventLinkMade2, EventReplaceBattery2, EventBoosting}) {
        events.Set(bit | EventUtilityLost);
        EXPECT_TRUE(NeedsRedraw(events)) << std::hex << bit;
    }
}

}  // namespace
