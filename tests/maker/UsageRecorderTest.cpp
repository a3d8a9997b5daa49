#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "maker/UsageRecorder.h"
#include "platform/Clock.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestEnv.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class UsageRecorderTest : public ::testing::Test {
protected:
    // The folder is there, as after an earlier run, so that a test can leave things in it.
    UsageRecorderTest() {
        std::filesystem::create_directories(std::filesystem::path(TrackingFile()).parent_path());
    }

    std::string TrackingFile() const { return system.UsageFile(); }

    Bytes FileBytes() const {
        std::ifstream in(TrackingFile(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The record of a time kind as the fake clock makes it.
    static Bytes TimeRecord(std::uint8_t kind) {
        const platform::DateTime utc = platform::Clock::UtcNow();
        Bytes r = {kind};
        for (const int word : {utc.year, utc.month, utc.dayOfWeek, utc.day, utc.hour, utc.minute,
                               utc.second, utc.millisecond}) {
            r.push_back(static_cast<std::uint8_t>(word));
            r.push_back(static_cast<std::uint8_t>(word >> 8));
        }
        return r;
    }

    static Bytes Header() {
        Bytes h = {0, 6, 'Q', 'e', 'l', 'V', 'i', 'x', 2, 4, 'O', 'V', 'R', 'A'};
        h.resize(10 + 70, 0);
        for (const std::uint8_t b : {3, 0, 2, 1}) h.push_back(b);
        return h;
    }

    static Bytes Concat(const std::vector<Bytes>& parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    testenv::IsolatedSystem system;
    testenv::ScopedFakeClock clock{{2026, 7, 3, 14, 9, 30, 5, 250}};
};

TEST_F(UsageRecorderTest, SessionLeavesTheHeaderAndEveryRecordInOrderThenNoFile) {
    UsageRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    const Bytes start = Concat({Header(), TimeRecord(8), TimeRecord(1)});
    EXPECT_EQ(Header().size(), UsageRecorder::kHeaderSize);
    EXPECT_EQ(FileBytes(), start);

    // The alarm page is shown, its change applied, and the program exits.
    EXPECT_TRUE(recorder.RecordVisit(3, 8));
    EXPECT_TRUE(recorder.RecordAction(8, 44));
    EXPECT_TRUE(recorder.RecordChoice(21, 73));
    EXPECT_TRUE(recorder.RecordTime(UsageRecorder::kExitTime));
    EXPECT_TRUE(recorder.RecordTime(UsageRecorder::kSessionEnd));
    EXPECT_EQ(FileBytes(),
              Concat({start, {6, 3, 8}, {5, 8, 44}, {7, 21, 73}, TimeRecord(2), TimeRecord(9)}));

    EXPECT_TRUE(recorder.Close());
    EXPECT_FALSE(std::filesystem::exists(TrackingFile()));
    EXPECT_FALSE(recorder.RecordVisit(2, 5)) << "records after the close are dropped";
}

TEST_F(UsageRecorderTest, TimeRecordsAreInUtc) {
    UsageRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    const Bytes bytes = FileBytes();
    const platform::DateTime utc = platform::Clock::UtcNow();
    ASSERT_GE(bytes.size(), 84u + 17u);
    EXPECT_EQ(bytes[84], 8);
    EXPECT_EQ(bytes[85] | bytes[86] << 8, utc.year);
    EXPECT_EQ(bytes[93] | bytes[94] << 8, utc.hour);
    EXPECT_EQ(bytes[99] | bytes[100] << 8, 250);
}

TEST_F(UsageRecorderTest, RecordsBeforeTheStartAreDropped) {
    UsageRecorder recorder;
    EXPECT_FALSE(recorder.RecordVisit(2, 6));
    EXPECT_FALSE(recorder.RecordTime(UsageRecorder::kExitTime));
    ASSERT_TRUE(recorder.Start());
    EXPECT_EQ(FileBytes(), Concat({Header(), TimeRecord(8), TimeRecord(1)}));
}

TEST_F(UsageRecorderTest, StartReplacesAFileLeftBehind) {
    std::ofstream(TrackingFile()) << std::string(500, 'z');
    UsageRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    EXPECT_EQ(FileBytes(), Concat({Header(), TimeRecord(8), TimeRecord(1)}));
}

TEST_F(UsageRecorderTest, OnlyTimeKindsTakeATime) {
    UsageRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    const Bytes before = FileBytes();
    for (const std::uint8_t kind : {0, 3, 5, 6, 7, 10, 255}) {
        EXPECT_FALSE(recorder.RecordTime(kind)) << int(kind);
    }
    EXPECT_EQ(FileBytes(), before);
}

// The installation folder is read-only and shared once installed: the file belongs to the user,
// in the folder the XDG rules give, made private when it is missing.
TEST_F(UsageRecorderTest, TheFileLivesInTheUsersStateFolder) {
    struct Case {
        std::optional<std::string> stateHome;
        std::string folder;
    };
    const std::string home = system.dir.File("home");
    const Case kCases[] = {
        {system.dir.File("other-state"), system.dir.File("other-state") + "/velunder"},
        {std::nullopt, home + "/.local/state/velunder"},
        {"relative/state", home + "/.local/state/velunder"},  // the XDG rules ignore it
    };
    system.env.Set("HOME", home);
    for (const Case& c : kCases) {
        system.env.Set("XDG_STATE_HOME", c.stateHome);
        UsageRecorder recorder;
        ASSERT_TRUE(recorder.Start()) << c.folder;
        EXPECT_TRUE(std::filesystem::is_regular_file(c.folder + "/datalog.trk")) << c.folder;
        EXPECT_EQ(std::filesystem::status(c.folder).permissions(),
                  std::filesystem::perms::owner_all)
            << c.folder;
    }
}

TEST_F(UsageRecorderTest, WithoutAStateFolderNothingIsRecorded) {
    const std::string blocker = system.dir.File("a-file");
    std::ofstream(blocker) << "not a folder";
    system.env.Set("XDG_STATE_HOME", blocker);
    UsageRecorder recorder;
    EXPECT_FALSE(recorder.Start());
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_FALSE(recorder.RecordVisit(2, 5));
}

// A copy run as root with a user's variables (HOME or XDG_STATE_HOME kept through sudo) must not
// be led into a folder of the system such as /var/lib/velunder: that folder keeps its mode and
// gets no file, and nothing is recorded.
TEST_F(UsageRecorderTest, StateFolderReachedThroughALinkOrOfAnotherUserIsLeftAlone) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        // Lays out the state home; gives the folder that must stay as it is.
        std::function<std::string(const std::string& stateHome, const std::string& systemFolder)>
            plant;
    };
    const Case kCases[] = {
        {"the state folder is a link",
         [](const std::string& stateHome, const std::string& systemFolder) {
             fs::create_directories(stateHome);
             fs::create_directory_symlink(systemFolder + "/velunder", stateHome + "/velunder");
             return systemFolder + "/velunder";
         }},
        {"the state home is a link",
         [](const std::string& stateHome, const std::string& systemFolder) {
             fs::create_directory_symlink(systemFolder, stateHome);
             return systemFolder + "/velunder";
         }},
        {"the state folder belongs to another user",
         [](const std::string& stateHome, const std::string&) {
             const std::string folder = stateHome + "/velunder";
             fs::create_directories(folder);
             fs::permissions(folder, fs::perms(0755));
             return ::chown(folder.c_str(), 65534, 65534) == 0 ? folder : std::string();
         }},
    };
    int n = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string stateHome = system.dir.File("state-" + std::to_string(n));
        const std::string systemFolder = system.dir.File("system-" + std::to_string(n++));
        fs::create_directories(systemFolder + "/velunder");
        fs::permissions(systemFolder + "/velunder", fs::perms(0755));
        const std::string watched = c.plant(stateHome, systemFolder);
        if (watched.empty()) continue;  // only root gives a folder away
        system.env.Set("XDG_STATE_HOME", stateHome);

        UsageRecorder recorder;
        EXPECT_FALSE(recorder.Start());
        EXPECT_EQ(fs::status(watched).permissions(), fs::perms(0755));
        EXPECT_FALSE(fs::exists(watched + "/datalog.trk"));
    }
}

// A second copy of the program makes its own file; the first one's end must leave it alone.
TEST_F(UsageRecorderTest, CloseLeavesTheFileOfALaterRecorder) {
    UsageRecorder first;
    ASSERT_TRUE(first.Start());
    UsageRecorder second;
    ASSERT_TRUE(second.Start());
    EXPECT_TRUE(first.RecordVisit(1, 2)) << "the first keeps writing to the file it made";

    EXPECT_FALSE(first.Close()) << "the first one's file was already gone";
    ASSERT_TRUE(std::filesystem::exists(TrackingFile()));
    EXPECT_EQ(FileBytes(), Concat({Header(), TimeRecord(8), TimeRecord(1)}));
    EXPECT_TRUE(second.RecordVisit(3, 4));

    EXPECT_TRUE(second.Close());
    EXPECT_FALSE(std::filesystem::exists(TrackingFile()));
}

// A link planted where the file goes must neither be followed nor survive: the recorder writes a
// file of its own there and the link's target keeps its bytes.
TEST_F(UsageRecorderTest, StartReplacesAPlantedLinkWithoutFollowingIt) {
    struct Case {
        const char* name;
        bool targetExists;
    };
    for (const Case& c : {Case{"to a file", true}, Case{"to nothing", false}}) {
        SCOPED_TRACE(c.name);
        const std::string target = system.dir.File("target");
        std::filesystem::remove(target);
        if (c.targetExists) std::ofstream(target) << "keep me";
        std::filesystem::create_symlink(target, TrackingFile());

        UsageRecorder recorder;
        ASSERT_TRUE(recorder.Start());
        EXPECT_FALSE(std::filesystem::is_symlink(TrackingFile()));
        EXPECT_EQ(FileBytes(), Concat({Header(), TimeRecord(8), TimeRecord(1)}));
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
        if (c.targetExists) {
            std::ifstream in(target);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
        }

        EXPECT_TRUE(recorder.Close());
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(TrackingFile())));
        EXPECT_EQ(std::filesystem::exists(target), c.targetExists);
    }
}

// A link planted after the start, in place of the recorder's file, is not the recorder's to
// delete.
TEST_F(UsageRecorderTest, CloseLeavesALinkPlantedInPlaceOfItsFile) {
    UsageRecorder recorder;
    ASSERT_TRUE(recorder.Start());
    const std::string target = system.dir.File("target");
    std::ofstream(target) << "keep me";
    std::filesystem::remove(TrackingFile());
    std::filesystem::create_symlink(target, TrackingFile());

    EXPECT_FALSE(recorder.Close());
    EXPECT_TRUE(std::filesystem::is_symlink(TrackingFile()));
    EXPECT_TRUE(std::filesystem::exists(target));
}

TEST_F(UsageRecorderTest, DestroyingTheRecorderDeletesItsFile) {
    {
        UsageRecorder recorder;
        ASSERT_TRUE(recorder.Start());
        ASSERT_TRUE(std::filesystem::exists(TrackingFile()));
    }
    EXPECT_FALSE(std::filesystem::exists(TrackingFile()));
}

}  // namespace
