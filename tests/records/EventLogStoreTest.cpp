/*
 * Runs the log store against a real file in a test environment and checks both the returned codes
 * and the bytes left on disk. The fixture pairs one environment with one store: tests prepare the
 * settings and the file through the environment, act through the store, then read the file back
 * through the environment. Appending is covered with its size limit, file creation and links,
 * reading with its queries and partial records. A shared table of operations lets the failure
 * tests put each entry through the same broken setup.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "core/SettingsKeys.h"
#include "records/EventLogStore.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/StoreLock.h"

namespace {

class EventLogStoreTest : public ::testing::Test {
protected:
    // Record n of a test sequence: a distinct second of 2026-01-01 and an unknown code.
    static EventLogRecord Numbered(int n) {
        // Record 3661 is stamped 01:01:01 and has code 4661. From n = 86400 on the hour would pass
        // 23, so sequences have to stay shorter than a day.
        return MakeRecord(2026, 1, 1, n / 3600, n / 60 % 60, n % 60,
                          static_cast<std::uint32_t>(1000 + n));
    }
    std::vector<EventLogRecord> NumberedRange(int first, int count) {
        std::vector<EventLogRecord> records;
        for (int n = first; n < first + count; ++n) records.push_back(Numbered(n));
        return records;
    }
    // In a numbered sequence each code occurs once, so comparing codes is enough to show which
    // records survived and in what order.
    static std::vector<std::uint32_t> Codes(const std::vector<EventLogRecord>& records) {
        std::vector<std::uint32_t> codes;
        for (const EventLogRecord& r : records) codes.push_back(r.code);
        return codes;
    }

    // Declared before the store, so the environment is set up first and torn down last. Tests
    // change its settings after the store exists and expect the next operation to follow them.
    EventLogTestEnv env;
    EventLogStore store{settings::kEventloggingKey, EventLogStore::Writer::User};
};

TEST_F(EventLogStoreTest, AppendWritesLittleEndianRecordsOldestFirst) {
    const EventLogRecord first = MakeRecord(2026, 2, 3, 4, 5, 6, EVT_PROBLEM_4);
    const EventLogRecord second = MakeRecord(2026, 2, 3, 4, 5, 7, EVT_END_1);
    ASSERT_EQ(store.Append(first), RESULT_OK);
    ASSERT_EQ(store.Append(second), RESULT_OK);
    const std::vector<std::uint8_t> bytes = env.ReadLogBytes();
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(bytes[0], 0xEA);  // 2026 = 0x07EA
    EXPECT_EQ(bytes[1], 0x07);
    // The code follows the 16 bytes of the time, so it starts at byte 16, and at byte 36 in the
    // second record.
    EXPECT_EQ(bytes[16], 0x0D);  // 61453 = 0xF00D
    EXPECT_EQ(bytes[17], 0xF0);
    EXPECT_EQ(bytes[36], 0x0F);  // 61455 = 0xF00F
    EXPECT_EQ(Codes(env.ReadLog()), (std::vector<std::uint32_t>{EVT_PROBLEM_4, EVT_END_1}));
}

TEST_F(EventLogStoreTest, DefaultLimitHolds819RecordsAndThe820thLeaves410) {
    // 819 records take 16380 bytes, and one more would make 16400, past the 16 KiB (16384 bytes)
    // that apply when no MaxSize is set.
    for (int n = 0; n < 819; ++n) ASSERT_EQ(store.Append(Numbered(n)), RESULT_OK);
    EXPECT_EQ(env.ReadLogBytes().size(), 16380u);

    ASSERT_EQ(store.Append(Numbered(819)), RESULT_OK);
    // Half of 16380 is 8190, inside a record, so the cut moves up to 8200 and 410 records go. The
    // 409 that stay plus the new one again make 8200 bytes.
    EXPECT_EQ(env.ReadLogBytes().size(), 8200u);
    // The newest 409 stay in order with the new record last.
    EXPECT_EQ(Codes(env.ReadLog()), Codes(NumberedRange(410, 410)));
}

struct RoomCase {
    const char* what;
    int recordsBefore;
    std::uint32_t maxSizeKiB;
    int recordsAfter;  // the newest ones, the appended record last
};

class MakingRoom : public EventLogStoreTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(MakingRoom, DropsTheOlderHalfOrEverything) {
    const RoomCase& c = GetParam();
    // The environment writes the file directly, without applying the limit, so a case can start
    // with a log that is already larger than MaxSize allows.
    env.SetMaxSize(c.maxSizeKiB);
    env.WriteLog(NumberedRange(0, c.recordsBefore));
    ASSERT_EQ(store.Append(Numbered(c.recordsBefore)), RESULT_OK);
    // The appended record has number recordsBefore, so the survivors end there: with 52 before and
    // 26 after, they are numbers 27 to 52.
    EXPECT_EQ(Codes(env.ReadLog()),
              Codes(NumberedRange(c.recordsBefore + 1 - c.recordsAfter, c.recordsAfter)));
    EXPECT_EQ(env.ReadLogBytes().size(), c.recordsAfter * 20u);
}

// The new record counts towards the limit: 818 records plus one make 16380 bytes and fit in 16384.
// When the limit is 4 KiB, dropping half of 819 records would still leave 8180 bytes, more than
// 4096, so all the old ones go.
INSTANTIATE_TEST_SUITE_P(
    EventLogStore, MakingRoom,
    ::testing::Values(RoomCase{"fits exactly below the limit", 818, 16, 819},
                      RoomCase{"full at the default limit", 819, 16, 410},
                      // 1 KiB: 52 records (1040 bytes) + 20 > 1024; half 520 lies on a boundary, so
                      // 27 records go and 25 stay before the new one.
                      RoomCase{"half on a record boundary drops one more", 52, 1, 26},
                      // 51 records (1020 bytes): half 510 rounds up to 520, 26 go, 25 stay.
                      RoomCase{"half inside a record rounds up", 51, 1, 26},
                      RoomCase{"MaxSize 0 keeps only the new record", 5, 0, 1},
                      RoomCase{"MaxSize 0 on an empty log", 0, 0, 1},
                      RoomCase{"limit lowered below half the file empties it", 819, 4, 1},
                      RoomCase{"largest MaxSize is computed in 64 bits", 819, 0xFFFFFFFFu, 820}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(EventLogStoreTest, TornTrailingRecordIsIgnoredByReadersAndDroppedByTheNextAppend) {
    std::vector<std::uint8_t> bytes;
    for (const EventLogRecord& r : NumberedRange(0, 2)) {
        const auto e = r.Encode();
        bytes.insert(bytes.end(), e.begin(), e.end());
    }
    // One stray byte after two whole records stands for an append that was cut short.
    bytes.push_back(0x55);
    env.WriteLogBytes(bytes);  // 41 bytes

    int count = 0;
    EXPECT_EQ(store.CountEvents(Numbered(1).code, nullptr, &count), RESULT_OK);
    EXPECT_EQ(count, 1);
    std::vector<EventLogRecord> records;
    EXPECT_EQ(store.ReadRecords(&records), RESULT_OK);
    EXPECT_EQ(records.size(), 2u);

    ASSERT_EQ(store.Append(Numbered(2)), RESULT_OK);
    // Three whole records. Had the stray byte stayed, the new record would start at byte 41 and be
    // read out of step.
    EXPECT_EQ(env.ReadLogBytes().size(), 60u);
    EXPECT_EQ(Codes(env.ReadLog()), Codes(NumberedRange(0, 3)));
}

TEST_F(EventLogStoreTest, LogOfFourGibibytesIsEmptiedBeforeTheAppend) {
    env.SetMaxSize(0xFFFFFFFFu);
    // Computed in 64 bits, since 1 << 32 does not fit a 32-bit integer.
    const std::uint64_t fourGiB = std::uint64_t{1} << 32;
    env.WriteLog({Numbered(0)});
    // The last whole record below the ceiling: the append goes on top and passes it.
    ASSERT_EQ(::truncate(env.LogPath().c_str(), static_cast<off_t>(fourGiB - 16)), 0);
    // 4 GiB - 16 is 4294967280, a multiple of 20, so no partial record is cut off first; the
    // append ends 4 bytes above 4 GiB.
    ASSERT_EQ(store.Append(Numbered(1)), RESULT_OK);
    std::uint64_t size = 0;
    ASSERT_EQ(store.GetSize(&size), RESULT_OK);
    EXPECT_EQ(size, fourGiB + 4);

    // MaxSize is at its largest and would allow far more, so it is the 4 GiB ceiling that empties
    // the file here.
    ASSERT_EQ(store.Append(Numbered(2)), RESULT_OK);
    EXPECT_EQ(Codes(env.ReadLog()), Codes({Numbered(2)}));
}

// Every user may read the new log and its folder, and only their owner change them, whatever the
// writer's umask lets through.
TEST_F(EventLogStoreTest, MissingFileIsCreatedWithItsFolderOneLevelDeep) {
    const std::filesystem::path folder = std::filesystem::path(env.LogPath()).parent_path();
    std::filesystem::remove_all(folder);
    // With no bits masked, the modes checked below must come from the store itself. The umask
    // belongs to the whole process, so it is put back before the first ASSERT can leave the test.
    const mode_t umaskBefore = ::umask(0);
    const ErrCode appended = store.Append(Numbered(0));
    ::umask(umaskBefore);
    ASSERT_EQ(appended, RESULT_OK);
    EXPECT_EQ(Codes(env.ReadLog()), Codes({Numbered(0)}));
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask 07777 also takes in the set-id and sticky bits, so none of those may be set either.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    ASSERT_EQ(::stat(env.LogPath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);

    // Both a and b are missing. The store makes just the log's own folder, so the append fails and
    // leaves no file.
    const std::string deep = env.system.dir.File("a/b/eventlog.dat");
    env.SetMachineValue(settings::kEventloggingKey, settings::kImagePath, deep);
    EXPECT_EQ(store.Append(Numbered(1)), RESULT_UNSET);
    EXPECT_FALSE(std::filesystem::exists(deep));
}

TEST_F(EventLogStoreTest, WindowsImagePathIsMappedThroughTheDriveTable) {
    // Drive D stands for the test folder, so the Windows path, with its backslashes turned, leads
    // to the environment's usual log file, where ReadLog finds the record.
    env.system.env.Set("VELUNDER_DRIVES", "D=" + env.system.dir.Path().string());
    env.SetMachineValue(settings::kEventloggingKey, settings::kImagePath,
                        "D:\\var\\lib\\velunder\\eventlog.dat");
    ASSERT_EQ(store.Append(Numbered(7)), RESULT_OK);
    EXPECT_EQ(Codes(env.ReadLog()), Codes({Numbered(7)}));
}

TEST_F(EventLogStoreTest, MissingOrEmptyFileHasNoRecords) {
    // A missing file answers RESULT_NO_FILE and leaves the caller's count; an empty one is
    // read and has nothing in it.
    for (const bool present : {false, true}) {
        // The missing file has to come first, because this call creates the empty one for the
        // second round.
        if (present) env.WriteLogBytes({});
        const ErrCode expected = present ? RESULT_OK : RESULT_NO_FILE;
        // The starting values 99 and 3 tell an output that was set from one left alone: Read sets
        // its byte count to 0 even when it fails, while CountEvents adds to the caller's number.
        std::uint64_t size = 99;
        EXPECT_EQ(store.GetSize(&size), expected);
        std::uint8_t buffer[20];
        std::uint64_t read = 99;
        EXPECT_EQ(store.Read(buffer, sizeof(buffer), &read), expected);
        EXPECT_EQ(read, 0u);
        int count = 3;
        EXPECT_EQ(store.CountEvents(EVT_PROBLEM_1, nullptr, &count), expected);
        EXPECT_EQ(count, 3);
        std::optional<EventLogRecord> found;
        EXPECT_EQ(store.FindLatest(EVT_PROBLEM_1, EventTime{}, &found), expected);
        EXPECT_FALSE(found);
        EXPECT_FALSE(store.IsProblemOpen());
    }
    // The empty file from the second round still counts as a log to delete; the call after it
    // finds none.
    EXPECT_EQ(store.Clear(), RESULT_OK);
    EXPECT_EQ(store.Clear(), RESULT_UNSET) << "nothing left to delete";
}

// Every operation, for the tests that expect all of them to fail the same way.
const std::vector<std::pair<const char*, std::function<ErrCode(EventLogStore&)>>> kOperations = {
    {"Append", [](EventLogStore& s) { return s.Append(MakeRecord(2026, 1, 1, 0, 0, 0, 1)); }},
    {"Clear", [](EventLogStore& s) { return s.Clear(); }},
    {"GetSize",
     [](EventLogStore& s) {
         // The outputs are thrown away: the tests that use this table compare just the returned
         // code.
         std::uint64_t size = 0;
         return s.GetSize(&size);
     }},
    {"Read",
     [](EventLogStore& s) {
         std::uint8_t buffer[64];
         std::uint64_t read = 0;
         return s.Read(buffer, sizeof(buffer), &read);
     }},
    {"CountEvents",
     [](EventLogStore& s) {
         int count = 0;
         return s.CountEvents(1, nullptr, &count);
     }},
    {"FindLatest",
     [](EventLogStore& s) {
         std::optional<EventLogRecord> found;
         return s.FindLatest(1, EventTime{}, &found);
     }},
    {"ReadRecords",
     [](EventLogStore& s) {
         std::vector<EventLogRecord> records;
         return s.ReadRecords(&records);
     }},
};

TEST_F(EventLogStoreTest, UnreadableOrUnusableImagePathDeniesEveryOperation) {
    env.WriteLog({Numbered(0)});
    // A good log stays at the usual place during all the failing calls, Append and Clear among
    // them. The comparison at the end shows that no operation fell back to it.
    const std::vector<std::uint8_t> before = env.ReadLogBytes();
    // A relative path and a network share have no local place to map to. The answer is
    // RESULT_NO_ACCESS, unlike the RESULT_UNSET for a usable path whose file cannot be opened.
    for (const char* badPath : {"", "relative\\eventlog.dat", "\\\\server\\share\\eventlog.dat"}) {
        env.SetMachineValue(settings::kEventloggingKey, settings::kImagePath, badPath);
        for (const auto& [name, op] : kOperations) {
            EXPECT_EQ(op(store), RESULT_NO_ACCESS) << name << " with \"" << badPath << "\"";
        }
    }
    env.DeleteMachineValue(settings::kEventloggingKey, settings::kImagePath);
    for (const auto& [name, op] : kOperations) {
        EXPECT_EQ(op(store), RESULT_NO_ACCESS) << name << " without ImagePath";
    }
    EXPECT_FALSE(store.IsProblemOpen());
    EXPECT_EQ(env.ReadLogBytes(), before);
}

TEST_F(EventLogStoreTest, ImagePathThatIsNotARegularFileCannotBeOpened) {
    // A folder or a pipe in place of the log must neither be used nor block the caller.
    const std::string folder = env.system.dir.File("folder");
    const std::string pipe = env.system.dir.File("pipe");
    std::filesystem::create_directory(folder);
    // Opening a pipe normally waits for the other end, and nothing opens it here, so a store that
    // did a plain open would hang this test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {folder, pipe}) {
        env.SetMachineValue(settings::kEventloggingKey, settings::kImagePath, path);
        for (const auto& [name, op] : kOperations) {
            EXPECT_EQ(op(store), RESULT_UNSET) << name << " on " << path;
        }
        // Clear is among the operations just run, so a store that deleted whatever has the name
        // would have removed the folder or pipe by now.
        EXPECT_TRUE(std::filesystem::exists(path)) << "Clear removes only a log";
    }
}

// ImagePath may name a place where others can put a link (the settings folder is shared by the
// administrators' group): a writer neither writes through a link at the log's name, nor makes its
// target, nor removes it in place of the log. Readers may follow it: they change nothing.
TEST_F(EventLogStoreTest, WriterNeverFollowsALinkAtTheLogsName) {
    const std::string target = env.system.dir.File("target");
    const std::string link = env.system.dir.File("link.dat");
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "link to a file" : "link to nothing");
        std::filesystem::remove(target);
        std::filesystem::remove(link);
        if (targetExists) {
            std::ofstream(target) << std::string(400, 'k');
            // Appending makes a read-only log writable, so a link that was followed would show in
            // the target's permissions, even if its content stayed the same.
            std::filesystem::permissions(target, std::filesystem::perms::owner_read);
        }
        std::filesystem::create_symlink(target, link);
        env.SetMachineValue(settings::kEventloggingKey, settings::kImagePath, link);
        // With a limit of 0 an append drops all old records, so writing through the link would
        // shrink the 400-byte target to 20 bytes.
        env.SetMaxSize(0);

        EXPECT_EQ(store.Append(Numbered(1)), RESULT_UNSET);
        EXPECT_EQ(store.Clear(), RESULT_UNSET);
        // Looks at the link itself, so it holds for the dangling link too, where exists() on the
        // link would be false.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        // In the second round the target must still be missing: opening a dangling link to create
        // a file would have made it.
        ASSERT_EQ(std::filesystem::exists(target), targetExists);
        if (targetExists) {
            EXPECT_EQ(std::filesystem::file_size(target), 400u);
            EXPECT_EQ(std::filesystem::status(target).permissions(),
                      std::filesystem::perms::owner_read);
        }
    }
}

TEST_F(EventLogStoreTest, ReadNeverWritesPastItsCapacity) {
    env.WriteLog(NumberedRange(0, 300));  // 6000 bytes: two chunks
    // The fill byte shows any write beyond what was asked for: byte 4100 in the first read, byte
    // 6000 in the second.
    std::vector<std::uint8_t> buffer(7000, 0xCC);
    std::uint64_t read = 0;
    ASSERT_EQ(store.Read(buffer.data(), 4100, &read), RESULT_OK);
    EXPECT_EQ(read, 4100u);
    EXPECT_EQ(buffer[4100], 0xCC);
    // 4100 bytes are 205 whole records, so the last one starts at 4080 and is number 204.
    EXPECT_EQ(EventLogRecord::Decode(&buffer[4080]).code, Numbered(204).code);

    ASSERT_EQ(store.Read(buffer.data(), buffer.size(), &read), RESULT_OK);
    EXPECT_EQ(read, 6000u);
    EXPECT_EQ(buffer[6000], 0xCC);
}

TEST_F(EventLogStoreTest, VisitReadsALargeLogWholeInOrderInBatches) {
    // 1024 KiB is 1048576 bytes, less than the 1200000 in the file: the limit acts on appends, and
    // a reader still gets the whole log.
    env.SetMaxSize(1024);
    env.WriteLog(NumberedRange(0, 60000));  // 1.2 MB
    std::size_t batches = 0;
    std::vector<std::uint32_t> codes;
    ASSERT_EQ(store.VisitRecords([&](const EventLogRecord* records, std::size_t count) {
        ++batches;
        for (std::size_t i = 0; i < count; ++i) codes.push_back(records[i].code);
    }),
              RESULT_OK);
    // More than one batch is required, or the order check below would say nothing about how
    // batches join up.
    EXPECT_GT(batches, 1u);
    EXPECT_EQ(codes, Codes(NumberedRange(0, 60000)));
}

TEST_F(EventLogStoreTest, QueriesCountFromTheStartToTheSecond) {
    env.WriteLog({
        MakeRecord(2026, 5, 1, 10, 0, 0, EVT_PROBLEM_2),
        MakeRecord(2026, 5, 1, 10, 0, 59, EVT_PROBLEM_2),
        MakeRecord(2026, 5, 1, 10, 1, 0, EVT_PROBLEM_2),
        MakeRecord(2026, 5, 1, 10, 1, 1, EVT_END_1),
    });
    // Equal to the second record's time, to test the boundary itself; the code given to MakeRecord
    // is not used.
    const EventTime start = MakeRecord(2026, 5, 1, 10, 0, 59, 0).time;
    int count = 10;
    ASSERT_EQ(store.CountEvents(EVT_PROBLEM_2, &start, &count), RESULT_OK);
    // 10 from the caller plus the records at 10:00:59 and 10:01:00.
    EXPECT_EQ(count, 12) << "adds to the caller's count; the record equal to start counts";
    count = 0;
    ASSERT_EQ(store.CountEvents(EVT_PROBLEM_2, nullptr, &count), RESULT_OK);
    EXPECT_EQ(count, 3);

    std::optional<EventLogRecord> found;
    ASSERT_EQ(store.FindLatest(EVT_PROBLEM_2, start, &found), RESULT_OK);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->time.minute, 1);
    // The newest record of a code decides, even when an older one would lie after start.
    const EventTime late = MakeRecord(2026, 5, 1, 10, 1, 1, 0).time;
    // The newest EVT_PROBLEM_2 is from 10:01:00, one second before this start. The variable still
    // holds the record found by the previous call, so the check also shows that FindLatest empties
    // it when nothing matches.
    ASSERT_EQ(store.FindLatest(EVT_PROBLEM_2, late, &found), RESULT_OK);
    EXPECT_FALSE(found);
    ASSERT_EQ(store.FindLatest(EVT_END_1, late, &found), RESULT_OK);
    EXPECT_TRUE(found);
}

TEST_F(EventLogStoreTest, ProblemIsOpenWhileTheNewestRecordStartsOne) {
    struct Case {
        std::vector<std::uint32_t> codes;
        bool open;
    };
    // Any newer record ends the open state, whether a notice or a code without a name such as 999;
    // an end before the problem does not.
    const std::vector<Case> cases = {
        {{}, false},
        {{EVT_PROBLEM_3}, true},
        {{EVT_PROBLEM_1, EVT_NOTICE_1}, false},
        {{EVT_END_2, EVT_PROBLEM_4}, true},
        {{EVT_PROBLEM_2, 999}, false},
    };
    for (const Case& c : cases) {
        std::vector<EventLogRecord> records;
        for (const std::uint32_t code : c.codes)
            records.push_back(MakeRecord(2026, 1, 1, 0, 0, 0, code));
        env.WriteLog(records);
        EXPECT_EQ(store.IsProblemOpen(), c.open) << c.codes.size() << " records";
    }
}

TEST_F(EventLogStoreTest, ClearDeletesTheFile) {
    env.WriteLog({Numbered(0)});
    EXPECT_EQ(store.Clear(), RESULT_OK);
    EXPECT_FALSE(std::filesystem::exists(env.LogPath()));
    EXPECT_EQ(store.Clear(), RESULT_UNSET);
}

TEST_F(EventLogStoreTest, ReadOnlyLogIsMadeWritableByTheAppend) {
    env.WriteLog({Numbered(0)});
    // Takes the write permission from the owner as well.
    ASSERT_EQ(::chmod(env.LogPath().c_str(), 0444), 0);
    ASSERT_EQ(store.Append(Numbered(1)), RESULT_OK);
    struct stat st {};
    ASSERT_EQ(::stat(env.LogPath().c_str(), &st), 0);
    // Root can write to a read-only file anyway, so the append succeeding is not proof enough; the
    // changed mode bit is.
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(env.ReadLog().size(), 2u);
}

// The settings are read before the log mutex is taken: while another program keeps the settings
// store locked, an operation gives up without ever holding the mutex (whose lock file would
// otherwise appear in the lock folder), and writes nothing on a limit it could not read.
TEST_F(EventLogStoreTest, ALockedSettingsStoreFailsBeforeTheMutexIsTaken) {
    const std::filesystem::path lockDir = env.system.dir.File("locks");
    // The folder may not exist yet, and is_empty() throws on a missing path, so existence is
    // checked first.
    auto lockFiles = [&] {
        std::error_code ignored;
        return std::filesystem::exists(lockDir, ignored) && !std::filesystem::is_empty(lockDir);
    };
    {
        // Held until the end of the inner block; the calls after it run with the settings store
        // free again.
        testenv::StoreLock lock(env.system.dir.File("machine.db"),
                                testenv::StoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        std::uint64_t size = 0;
        EXPECT_EQ(store.Append(Numbered(1)), RESULT_NO_ACCESS);
        EXPECT_EQ(store.GetSize(&size), RESULT_NO_ACCESS);
        EXPECT_FALSE(lockFiles());
    }
    // The failed append left no record and did not fall back to a default limit.
    EXPECT_TRUE(env.ReadLogBytes().empty());
    // The same store works again once the lock is gone, without being rebuilt.
    EXPECT_EQ(store.Append(Numbered(1)), RESULT_OK);
    // Shows that taking the mutex does leave a file in this folder; without this, the check made
    // under the lock could pass by looking in the wrong place.
    EXPECT_TRUE(lockFiles());
}

}  // namespace
