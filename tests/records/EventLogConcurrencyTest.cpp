// The log shared by real processes: writers and readers at once, and a holder that keeps the
// mutex too long or dies with it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "core/SettingsKeys.h"
#include "records/EventLogStore.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/Process.h"

namespace {

using testenv::ChildProcess;
using testenv::ProcessResult;

const std::string kHelper = VLN_EVENTLOG_HELPER;

class EventLogConcurrencyTest : public ::testing::Test {
protected:
    // Waits until the helper has made its marker, i.e. holds the mutex.
    void AwaitMarker(const std::string& marker, ChildProcess& child) {
        while (!std::filesystem::exists(marker)) {
            ASSERT_FALSE(child.HasEnded()) << child.Wait().err;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    EventLogTestEnv env;
    EventLogStore store{settings::kEventloggingKey, EventLogStore::Writer::User};
};

TEST_F(EventLogConcurrencyTest, FourWritersAndTwoReadersKeepEveryRecordWhole) {
    constexpr int kWriters = 4;
    constexpr int kAppends = 2000;
    env.SetMaxSize(1024);  // 8,000 records need 160,000 bytes: nothing is dropped
    const std::string stop = env.system.dir.File("stop");

    std::vector<std::unique_ptr<ChildProcess>> readers;
    for (int i = 0; i < 2; ++i) {
        readers.push_back(
            std::make_unique<ChildProcess>(std::vector<std::string>{kHelper, "read", stop}));
    }
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{
            kHelper, "write", std::to_string(w), std::to_string(kAppends)}));
    }
    for (auto& writer : writers) {
        const ProcessResult r = writer->Wait();
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
    std::ofstream(stop) << "1";
    for (auto& reader : readers) {
        const ProcessResult r = reader->Wait();
        EXPECT_EQ(r.exitCode, 0) << r.err;
        int reads = 0;
        EXPECT_EQ(std::sscanf(r.out.c_str(), "reads %d", &reads), 1) << r.out;
        EXPECT_GT(reads, 0) << r.out;
    }

    const std::vector<EventLogRecord> records = env.ReadLog();
    EXPECT_EQ(env.ReadLogBytes().size(), kWriters * kAppends * 20u);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kWriters * kAppends));
    // Each writer's records all arrived, in the order it wrote them.
    std::vector<int> next(kWriters, 0);
    for (const EventLogRecord& r : records) {
        const int w = static_cast<int>(r.code) - 5000;
        ASSERT_TRUE(w >= 0 && w < kWriters) << r.code;
        EXPECT_EQ(r.time.minute * 60 + r.time.second, next[w]) << "writer " << w;
        ++next[w];
    }
    EXPECT_EQ(next, std::vector<int>(kWriters, kAppends));
}

TEST_F(EventLogConcurrencyTest, QueryGivesUpAfterASecondWhileAnotherProcessHoldsTheLog) {
    env.WriteLog({MakeRecord(2026, 1, 1, 0, 0, 0, EVT_PROBLEM_1)});
    const std::string marker = env.system.dir.File("held");
    ChildProcess holder({kHelper, "hold", "1500", marker});
    AwaitMarker(marker, holder);

    const auto before = std::chrono::steady_clock::now();
    int count = 0;
    EXPECT_EQ(store.CountEvents(EVT_PROBLEM_1, nullptr, &count), RESULT_NO_ACCESS);
    const auto waited = std::chrono::steady_clock::now() - before;
    // It waited for its full second, and it gave up while the other process still held on.
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_FALSE(holder.HasEnded());
    EXPECT_EQ(count, 0);

    EXPECT_EQ(holder.Wait().exitCode, 0);
    EXPECT_EQ(store.CountEvents(EVT_PROBLEM_1, nullptr, &count), RESULT_OK);
    EXPECT_EQ(count, 1);
}

TEST_F(EventLogConcurrencyTest, HolderThatDiedFailsOneOperationOnlyWhileOthersHaveTheMutexOpen) {
    // Nobody else has the mutex open: the next operation owns it afresh, as a new mutex.
    const std::string marker = env.system.dir.File("died");
    {
        ChildProcess dying({kHelper, "die-holding", marker});
        EXPECT_EQ(dying.Wait().exitCode, 0);
    }
    EXPECT_EQ(store.Append(MakeRecord(2026, 1, 1, 0, 0, 1, 1)), RESULT_OK);

    // Another process has it open: the abandoned mutex fails one operation, then all is well.
    const std::string marker2 = env.system.dir.File("died2");
    const std::string opened = env.system.dir.File("opened");
    ChildProcess bystander({kHelper, "open", "2000", opened});
    AwaitMarker(opened, bystander);
    {
        ChildProcess dying({kHelper, "die-holding", marker2});
        EXPECT_EQ(dying.Wait().exitCode, 0);
    }
    EXPECT_EQ(store.Append(MakeRecord(2026, 1, 1, 0, 0, 2, 2)), RESULT_NO_ACCESS);
    EXPECT_EQ(store.Append(MakeRecord(2026, 1, 1, 0, 0, 3, 3)), RESULT_OK);
    EXPECT_EQ(env.ReadLog().size(), 2u);
}

}  // namespace
