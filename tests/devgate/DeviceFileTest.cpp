/*
 * Checks DeviceFile, which parses and edits "name: value" text while keeping the lines it does not
 * understand, and DeviceFileStore, which applies such edits to a file on disk. An update loads the
 * file, or takes a given start when there is none, hands it to a callback to edit and stores the
 * result. The store tests look at the file itself for content, mode and inode, and finally let
 * several processes update it at once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devgate/DeviceFile.h"
#include "devgate/DeviceFileStore.h"
#include "devgate/NutValue.h"
#include "tests/support/TestEnv.h"

namespace devgate {
namespace {

// Has padding, quotes, a comment, a line without a colon and ups.status twice. Parsing trims and
// unquotes the values, and the later status, OB, wins.
const std::string kHandWritten =
    "# my UPS\n"
    "ups.status: OL\n"
    "\n"
    "  battery.charge :  88  \n"
    "this line means nothing\n"
    "ups.model: \"Big One\"\n"
    "ups.status: OB\n";

TEST(DeviceFile, ReadsTheDummyDriverForm) {
    const auto values = DeviceFile::Parse(kHandWritten).Values();
    EXPECT_EQ(
        values,
        (Variables{{"battery.charge", "88"}, {"ups.model", "Big One"}, {"ups.status", "OB"}}));
    EXPECT_EQ(DeviceFile::Parse(kHandWritten).Text(), kHandWritten) << "unchanged text kept";
    // Text that lacks its last line end gets one.
    EXPECT_EQ(DeviceFile::Parse("a.b: 1").Text(), "a.b: 1\n");
    EXPECT_TRUE(DeviceFile::Parse("").Values().empty());
}

TEST(DeviceFile, GarbageNeverBecomesAVariable) {
    const std::string garbage[] = {
        ":",
        ": value",
        "two words: x",
        "#ups.status: OB",
        "ups.status",
        std::string("ups\0status: OB", 14),
        "\xff\xfe: \x01",
        "ups.status OB",
    };
    for (const auto& line : garbage) {
        EXPECT_TRUE(DeviceFile::Parse(line + "\n").Values().empty()) << line.substr(0, 40);
    }
}

TEST(DeviceFile, EditsKeepCommentsAndOrder) {
    auto file = DeviceFile::Parse(kHandWritten);
    // The first ups.status line takes the new value in its place and the later duplicate goes, so
    // one line is left to decide the status. A new name is added at the end.
    file.Set("ups.status", "OL CHRG");
    file.Set("ups.load", "30");
    file.Unset("ups.model");
    EXPECT_EQ(file.Text(),
              "# my UPS\n"
              "ups.status: OL CHRG\n"
              "\n"
              "  battery.charge :  88  \n"
              "this line means nothing\n"
              "ups.load: 30\n");
}

class DeviceFileStoreTest : public ::testing::Test {
protected:
    std::string Read() const {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Sets one variable through the store. A null whenMissing means that a missing file is not to
    // be created.
    FileStatus Update(const DeviceFile* whenMissing, const std::string& name,
                      const std::string& value) {
        DeviceFile result;
        FileSignature signature;
        return store.Update(
            whenMissing, [&](DeviceFile& file) { file.Set(name, value); }, &result, &signature,
            &error);
    }

    testenv::TempDir dir;
    std::string path = dir.File("sub/dir/ups.dev");
    // Built from path, which is built from dir, so the three must stay declared in this order.
    DeviceFileStore store{path};
    std::string error;
};

TEST_F(DeviceFileStoreTest, AMissingFileStartsFromTheGivenOneOrNotAtAll) {
    EXPECT_EQ(Update(nullptr, "ups.load", "1"), FileStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(path));

    const auto start = DeviceFile::Parse("# start\nups.status: OL\n");
    ASSERT_EQ(Update(&start, "ups.load", "1"), FileStatus::Ok) << error;
    EXPECT_EQ(Read(), "# start\nups.status: OL\nups.load: 1\n");
}

TEST_F(DeviceFileStoreTest, KeepsModeAndLeavesAnUnchangedFileAlone) {
    const auto start = DeviceFile::Parse("ups.status: OL\n");
    ASSERT_EQ(Update(&start, "ups.load", "1"), FileStatus::Ok);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // A real change, so the file is written again and has to keep the mode set by hand above.
    ASSERT_EQ(Update(nullptr, "ups.load", "2"), FileStatus::Ok);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    EXPECT_EQ(before.st_mode & 07777, 0640u);

    ASSERT_EQ(Update(nullptr, "ups.load", "2"), FileStatus::Ok);
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // A file put in place of the old one would have another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "a change to the same value wrote the file";
}

TEST_F(DeviceFileStoreTest, WhatCannotBeReadIsNeitherLoadedNorReplaced) {
    std::filesystem::create_directories(path);  // a folder where the file belongs
    DeviceFile file;
    FileSignature signature;
    EXPECT_EQ(store.Load(&file, &signature), FileStatus::Unreadable);
    const auto start = DeviceFile::Parse("ups.status: OL\n");
    // A start is given, yet it must not be used: it stands in for a missing file, not for one that
    // exists and cannot be read.
    EXPECT_EQ(Update(&start, "ups.load", "1"), FileStatus::Unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(path));

    std::filesystem::remove(path);
    // 2 MiB of comment characters. The temporary stream closes at the end of the statement, so all
    // of it is on disk before Load.
    std::ofstream(path) << std::string(2 << 20, '#');
    EXPECT_EQ(store.Load(&file, &signature), FileStatus::Unreadable) << "far too big";
}

// Writers in several processes each add one to a counter; a lost update would show.
TEST_F(DeviceFileStoreTest, ConcurrentWritersLoseNoUpdate) {
    const auto start = DeviceFile::Parse("counter: 0\n");
    // The file has to exist before the processes start, as they pass no start of their own.
    ASSERT_EQ(Update(&start, "counter", "0"), FileStatus::Ok);
    constexpr int kProcesses = 4, kIncrements = 40;
    for (int p = 0; p < kProcesses; ++p) {
        if (fork() == 0) {
            bool ok = true;
            for (int i = 0; i < kIncrements; ++i) {
                DeviceFile result;
                FileSignature signature;
                std::string ignored;
                ok &= store.Update(
                          nullptr,
                          [](DeviceFile& file) {
                              // The count is read inside the callback, from the file as this
                              // update loaded it. Read before the call, two writers could both see
                              // 7 and both store 8.
                              const double n = *ParseNumber(file.Values().at("counter"));
                              file.Set("counter", FormatNumber(n + 1));
                          },
                          &result, &signature, &ignored) == FileStatus::Ok;
            }
            // Ends the child here, without the fixture's destructors or the rest of the test,
            // which belong to the parent.
            _exit(ok ? 0 : 1);
        }
    }
    // One wait for each child, in whatever order they end.
    for (int p = 0; p < kProcesses; ++p) {
        int status = 0;
        wait(&status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // 4 processes of 40 increments from 0 make 160; a smaller number means a lost update.
    EXPECT_EQ(Read(), "counter: " + std::to_string(kProcesses * kIncrements) + "\n");
    // Just the file and its lock file may remain, so a leftover working file fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "sub/dir")) {
        const auto name = entry.path().filename().string();
        EXPECT_TRUE(name == "ups.dev" || name == "ups.dev.lock") << "left behind: " << name;
    }
}

}  // namespace
}  // namespace devgate
