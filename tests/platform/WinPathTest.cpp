/*
 * Checks how Windows paths become native ones, first with drive tables passed in, then with the
 * table read from VELUNDER_DRIVES. Each path case pairs an input with the exact native path
 * expected, or nullopt where the conversion must refuse. The last test covers joining a folder and
 * a name.
 */
#include <gtest/gtest.h>

#include "platform/WinPath.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::WinPath;

struct PathCase {
    const char* windows;
    std::optional<std::string> native;
};

TEST(WinPathTest, DefaultTableMapsDriveCToTheRoot) {
    const std::map<char, std::string> drives = {{'C', "/"}};
    // Either slash separates, the drive letter's case is ignored, and ".." stops at the root, so
    // C:\..\..\etc\passwd gives /etc/passwd. A single leading slash needs no drive; a drive
    // without a slash after it, a host share, a relative or empty path and an unmapped drive give
    // nullopt.
    const PathCase cases[] = {
        {"C:\\Program Files\\QEL\\eventlog.dat", "/Program Files/QEL/eventlog.dat"},
        {"c:/Windows/x.txt", "/Windows/x.txt"},
        {"C:\\", "/"},
        {"C:\\a\\\\b\\", "/a/b"},
        {"C:\\a\\.\\b\\..\\c", "/a/c"},
        {"C:\\..\\..\\etc\\passwd", "/etc/passwd"},
        {"/usr/share/velunder", "/usr/share/velunder"},
        {"\\var\\lib\\x", "/var/lib/x"},
        {"C:", std::nullopt},
        {"C:relative\\x", std::nullopt},
        {"\\\\host\\share\\x", std::nullopt},
        {"//host/share/x", std::nullopt},
        {"relative\\x", std::nullopt},
        {"", std::nullopt},
        {"D:\\data", std::nullopt},
        {"1:\\x", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WinPath::ToNative(c.windows, drives), c.native) << c.windows;
    }
}

TEST(WinPathTest, ConfiguredDrivesNeverLeadOutOfTheirFolder) {
    // D's folder ends in a slash and C's does not: d:\a must still get one separator, and surplus
    // ".." must stop at /mnt/d or /srv/c.
    const std::map<char, std::string> drives = {{'C', "/srv/c"}, {'D', "/mnt/d/"}};
    const PathCase cases[] = {
        {"C:\\Program Files\\x", "/srv/c/Program Files/x"},
        {"d:\\a", "/mnt/d/a"},
        {"D:\\", "/mnt/d/"},
        {"D:\\a\\..\\..\\..\\b", "/mnt/d/b"},
        {"C:\\..", "/srv/c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WinPath::ToNative(c.windows, drives), c.native) << c.windows;
    }
}

TEST(WinPathTest, DriveTableComesFromTheEnvironment) {
    {
        testenv::ScopedEnv unset("VELUNDER_DRIVES", std::nullopt);
        EXPECT_EQ(WinPath::DriveTable(), (std::map<char, std::string>{{'C', "/"}}));
    }
    // Only C and d are kept, d as upper case; an entry without "=", with a relative folder, or
    // without exactly one letter is dropped without spoiling the others.
    testenv::ScopedEnv drives("VELUNDER_DRIVES", "C=/srv/c;d=/mnt/d;broken;E=relative;=/x;FF=/y");
    EXPECT_EQ(WinPath::DriveTable(),
              (std::map<char, std::string>{{'C', "/srv/c"}, {'D', "/mnt/d"}}));
    EXPECT_EQ(WinPath::ToNative("D:\\x"), "/mnt/d/x");
    EXPECT_EQ(WinPath::ToNative("E:\\x"), std::nullopt);
}

TEST(WinPathTest, JoinUsesTheNativeSeparator) {
    EXPECT_EQ(WinPath::Join("/opt/velunder", "eventlog.dat"), "/opt/velunder/eventlog.dat");
    EXPECT_EQ(WinPath::Join("/", "eventlog.dat"), "/eventlog.dat");
    EXPECT_EQ(WinPath::Join("/opt/", "x"), "/opt/x");
}

}  // namespace
