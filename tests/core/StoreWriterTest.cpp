// The writer of a user's changes against a store that another program holds: nothing is lost or
// reordered, the changes land once the holder lets go, and a lock longer than a change may wait
// leaves the store as it was and says so.

#include <gtest/gtest.h>

#include <future>

#include "core/StoreWriter.h"
#include "tests/core/CoreFixture.h"
#include "tests/support/StoreLock.h"
#include "tests/support/StoreWriteLog.h"

namespace {

using platform::RegValue;
using namespace std::chrono_literals;

constexpr const char* kKey = "SOFTWARE\\QEL\\Test";

class StoreWriterTest : public ::testing::Test, public CoreFixture {
protected:
    void SetUp() override {
        SetDword(kKey, "A", 1);  // the store exists, so the write log can watch it
        log = std::make_unique<testenv::StoreWriteLog>(system.dir.File("machine.db"));
        ASSERT_TRUE(log->Ready());
    }

    static std::vector<StoreWriter::Change> Changes(
        std::initializer_list<std::pair<const char*, std::uint32_t>> values) {
        std::vector<StoreWriter::Change> changes;
        for (const auto& [name, value] : values)
            changes.push_back({kKey, name, RegValue::Dword(value)});
        return changes;
    }
    std::uint32_t Stored(const char* name) {
        std::uint32_t value = 0xFFFFFFFF;
        ReadDword(kKey, name, &value);
        return value;
    }

    std::unique_ptr<testenv::StoreWriteLog> log;
};

TEST_F(StoreWriterTest, ChangesHeldUpByAnotherProgramLandInOrderOnceItLetsGo) {
    StoreWriter writer(platform::RegHive::LocalMachine);
    std::promise<bool> first;
    std::promise<bool> second;
    {
        testenv::StoreLockProcess lock(system.dir.File("machine.db"));
        ASSERT_TRUE(lock.Held());
        writer.Write(Changes({{"A", 2}, {"B", 3}}), [&](bool w) { first.set_value(w); });
        writer.Write(Changes({{"A", 4}}), [&](bool w) { second.set_value(w); });
        // Still held: nothing answered yet, the writer keeps trying.
        EXPECT_FALSE(writer.WaitUntilIdle(300ms));
    }
    ASSERT_TRUE(writer.WaitUntilIdle(20s));
    EXPECT_TRUE(first.get_future().get());
    EXPECT_TRUE(second.get_future().get());
    EXPECT_EQ(log->Take(), (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(Stored("A"), 4u);
    EXPECT_EQ(Stored("B"), 3u);
}

TEST_F(StoreWriterTest, ALockLongerThanAChangeMayWaitLeavesTheStoreAsItWasAndSaysSo) {
    system.env.Set("VELUNDER_STORE_LOCK_WAIT_MS", "400");
    StoreWriter writer(platform::RegHive::LocalMachine);
    std::promise<bool> answer;
    testenv::StoreLockProcess lock(system.dir.File("machine.db"));
    ASSERT_TRUE(lock.Held());
    writer.Write(Changes({{"A", 2}, {"B", 3}}), [&](bool w) { answer.set_value(w); });
    ASSERT_TRUE(writer.WaitUntilIdle(20s));
    EXPECT_FALSE(answer.get_future().get());
    lock.Release();
    EXPECT_TRUE(log->Take().empty());
    EXPECT_EQ(Stored("A"), 1u);
    EXPECT_EQ(Stored("B"), 0xFFFFFFFFu);
}

// Ending the program while a change waits: the writer stops at once and the store is untouched.
TEST_F(StoreWriterTest, AWriterEndedDuringALockStopsWithoutWriting) {
    testenv::StoreLockProcess lock(system.dir.File("machine.db"));
    ASSERT_TRUE(lock.Held());
    bool answered = false;
    bool written = true;
    {
        StoreWriter writer(platform::RegHive::LocalMachine);
        writer.Write(Changes({{"A", 2}}), [&](bool w) {
            answered = true;
            written = w;
        });
        writer.Write(Changes({{"A", 3}}), [&](bool) { ADD_FAILURE() << "a dropped batch ran"; });
        EXPECT_FALSE(writer.WaitUntilIdle(200ms));
    }
    EXPECT_TRUE(answered);
    EXPECT_FALSE(written);
    lock.Release();
    EXPECT_EQ(Stored("A"), 1u);
}

}  // namespace
