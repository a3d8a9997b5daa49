// The technical data values and the saved report, over a private registry and event log, with the
// memory and disk answers of a fake system stand-in.

#include <gtest/gtest.h>

#include <string>

#include "core/SettingsKeys.h"
#include "records/PowerEventStats.h"
#include "records/TechnicalData.h"
#include "records/TextTable.h"
#include "tests/records/EventLogTestEnv.h"
#include "tests/support/Files.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

// One table serves both the technical data functions and PowerEventStats, so it carries the
// stats_text ids as well. It is built on the first call and handed out by reference afterwards.
const TextTable& Texts() {
    using namespace tech_text;
    static const TextTable texts({
        {kModelLabel, "UPS model:"},
        {kSerialNumberLabel, "Serial number:"},
        {kUpsFirmwareLabel, "UPS firmware:"},
        {kSoftwareVersionLabel, "Software version:"},
        {kSelfTestDateLabel, "Date of last self-test:"},
        {kSelfTestResultLabel, "Result of last self-test:"},
        {kMemoryLabel, "Installed memory:"},
        {kFreeDiskSpaceLabel, "Free disk space:"},
        {kNotConnected, "The UPS is not connected."},
        {kProductName, "Velunder"},
        {kVersionUnknown, "(version unknown)"},
        {kGigabytes, "GB"},
        {kMegabytes, "MB"},
        {kBytes, "bytes"},
        {stats_text::kSelfTestsNotInUse, "Not available"},
        {stats_text::kNoSelfTest, "No self-test recorded"},
        {stats_text::kSelfTestPassed, "Passed"},
        {stats_text::kSelfTestFailed, "Failed"},
        {stats_text::kNeverSelfTested, "Never"},
    });
    return texts;
}

class TechnicalDataTest : public ::testing::Test {
protected:
    TechnicalDataTest() {
        // With the more specific locale variables unset, LANG alone decides dates and digit
        // grouping, whatever the machine running the tests has set. A test can then switch locale
        // by changing LANG only.
        env.system.env.Set("LANG", "en_US.UTF-8");
        env.system.env.Set("LC_ALL", std::nullopt);
        env.system.env.Set("LC_NUMERIC", std::nullopt);
        env.system.env.Set("LC_TIME", std::nullopt);
        env.system.env.Set("VELUNDER_LOCALE_NAME", std::nullopt);
        // The drive table maps just C and D, which leaves other letters, such as Q, free to stand
        // for an unmapped drive.
        env.system.env.Set("VELUNDER_DRIVES", "C=/srv/c;D=/mnt/d");
    }

    void SetTechnical(const char* name, const std::string& value) {
        env.SetMachineValue(settings::kTechnicalDataKey, name, value);
    }
    void SetProduct(const char* name, const std::string& value) {
        env.SetMachineValue(settings::kProductKey, name, value);
    }

    // What the page gathers at a poll with self-tests in use.
    TechnicalData Gather() {
        // The rows come from three places: settings from the registry, self-test texts from the
        // event log through PowerEventStats, and memory and disk from the fake system. A test
        // therefore changes the registry, log or fake first and gathers afterwards, because the
        // returned data is a snapshot.
        TechnicalData data;
        ReadSettingsRows(&data, Texts());
        const SelfTestDescription selfTest = PowerEventStats(Texts()).DescribeLastSelfTest();
        data.selfTestDate = selfTest.dateText;
        data.selfTestResult = selfTest.resultText;
        data.installedMemory = DescribeMemory(Texts());
        data.freeDiskSpace = DescribeFreeDiskSpace(Texts());
        return data;
    }

    EventLogTestEnv env;
    testenv::FakeSystemInfo system;
    // This member is bound to system, so it must stay declared after it: members are built in
    // declaration order and destroyed in reverse, which ends the replacement while the fake still
    // exists.
    testenv::ScopedReplacement<platform::SystemInfo> installed{system};
};

TEST_F(TechnicalDataTest, MemoryTakesTheLargestUnitReachedRoundedToWholeUnits) {
    // The unit is chosen from the exact byte count before rounding. One byte under a GiB is
    // therefore still shown in MB, where 1023.999... rounds to 1024 instead of becoming 1 GB.
    // Below a MiB the count is exact, so 1048575 stays as bytes. GB is the largest unit, which is
    // why 1536 GiB is not turned into anything bigger.
    const struct {
        std::uint64_t bytes;
        const char* text;
    } cases[] = {
        {kGiB, "1 GB"},
        {512 * kMiB, "512 MB"},
        {16 * kGiB, "16 GB"},
        {kGiB - 1, "1024 MB"},  // just under a GiB rounds up in MB
        {kGiB + kGiB / 2, "2 GB"},
        {2 * kGiB + kGiB / 2, "2 GB"},  // halves go to the even number, as printf rounds
        {kMiB - 1, "1048575 bytes"},
        {kMiB + kMiB / 4, "1 MB"},
        {9 * kMiB + kMiB * 6 / 10, "10 MB"},
        {7, "7 bytes"},
        {0, "0 bytes"},
        {1536 * kGiB, "1536 GB"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMemory(c.bytes, Texts()), c.text) << c.bytes;

    system.memoryBytes = 8 * kGiB;
    EXPECT_EQ(DescribeMemory(Texts()), "8 GB");
    system.memoryBytes = 0;  // the system told nothing
    EXPECT_EQ(DescribeMemory(Texts()), "0 bytes");
}

TEST_F(TechnicalDataTest, FreeSpaceIsWholeMegabytesGroupedByTheLocale) {
    // Unlike memory, free space is cut down and not rounded: one byte short of 12346 MiB still
    // reads 12,345, and one byte short of a single MiB reads 0. The figure never promises more
    // room than there is.
    EXPECT_EQ(FormatFreeDiskSpace(12345 * kMiB + kMiB - 1, Texts()), "12,345 MB");
    EXPECT_EQ(FormatFreeDiskSpace(kMiB - 1, Texts()), "0 MB");
    EXPECT_EQ(FormatFreeDiskSpace(1234567 * kMiB, Texts()), "1,234,567 MB");
    // The locale is taken up by the next call, so a grouping character remembered from the calls
    // above would fail here.
    env.system.env.Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(FormatFreeDiskSpace(12345 * kMiB, Texts()), "12.345 MB");
}

TEST_F(TechnicalDataTest, FreeSpaceIsAskedOfTheInstallationDrivesFolder) {
    // A missing, empty or relative path falls back to drive C. A drive letter is matched in either
    // case and only the drive's folder is used, not the rest of the path. An absolute path with
    // forward slashes is passed through whole. An unmapped drive gives no folder at all, which
    // differs from the fallback to C.
    const struct {
        std::optional<std::string> installPath;
        std::optional<std::string> folder;
    } cases[] = {
        {std::nullopt, "/srv/c"},
        {"D:\\Program Files\\QEL\\Velunder", "/mnt/d"},
        {"d:\\QEL", "/mnt/d"},
        {"C:", "/srv/c"},
        {"Q:\\QEL", std::nullopt},  // a drive the table does not map
        {"/opt/velunder", "/opt/velunder"},
        {"", "/srv/c"},
        {"relative\\folder", "/srv/c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallationDriveFolder(c.installPath), c.folder)
            << c.installPath.value_or("(none)");
    }

    // The two sizes differ so that the expected text can only come from the first one.
    system.diskSpace = platform::DiskSpace{2048 * kMiB, 100 * kGiB};
    EXPECT_EQ(DescribeFreeDiskSpace(Texts()), "2,048 MB");  // no InstallPath: drive C
    SetProduct(settings::kInstallPath, "D:\\Program Files\\QEL");
    EXPECT_EQ(DescribeFreeDiskSpace(Texts()), "2,048 MB");
    // Each description asks the system exactly once, and the second call follows the InstallPath
    // that was set in between, so the path is read anew each time.
    EXPECT_EQ(system.diskFoldersAsked, (std::vector<std::string>{"/srv/c", "/mnt/d"}));

    system.diskSpace.reset();
    // A failed query gives an empty text and not "0 MB", which would claim a full disk. It still
    // reached the fake, so it is the third folder asked.
    EXPECT_EQ(DescribeFreeDiskSpace(Texts()), "");
    SetProduct(settings::kInstallPath, "Q:\\QEL");
    // The disk answer is restored before the unmapped drive is tried. Otherwise the empty text
    // could come from the failed query above and would prove nothing about the drive.
    system.diskSpace = platform::DiskSpace{2048 * kMiB, 100 * kGiB};
    EXPECT_EQ(DescribeFreeDiskSpace(Texts()), "");
    EXPECT_EQ(system.diskFoldersAsked.size(), 3u);  // an unmapped drive is never asked
}

TEST_F(TechnicalDataTest, SettingsRowsAreEmptyWhenMissingAndTheVersionSaysUnknown) {
    TechnicalData data;
    // A value left from an earlier poll must be overwritten with an empty text when the setting is
    // missing, not kept.
    data.model = "stale";
    ReadSettingsRows(&data, Texts());
    EXPECT_EQ(data.model, "");
    EXPECT_EQ(data.serialNumber, "");
    EXPECT_EQ(data.upsFirmware, "");
    EXPECT_EQ(data.softwareVersion, "Velunder (version unknown)");

    SetTechnical(settings::kUPSModel, "Example 650");
    // An oversized value yields an empty row, not a shortened serial number, and the rows around
    // it are still read.
    SetTechnical(settings::kUPSSerialNumber, std::string(300, '7'));  // more than a buffer holds
    SetProduct(settings::kVersion, "2.01.100");
    ReadSettingsRows(&data, Texts());
    EXPECT_EQ(data.model, "Example 650");
    EXPECT_EQ(data.serialNumber, "");  // too long for the buffer: not read
    EXPECT_EQ(data.softwareVersion, "Velunder 2.01.100");
}

// The fixture every report test saves: a UPS with its settings, a log with two self-tests, 4 GiB
// of memory and 12,345 MB free on drive C.
class TechnicalReportTest : public TechnicalDataTest {
protected:
    // The base constructor has already fixed the locale and drive table. Tests deriving from this
    // fixture start from a complete report and take away or change one thing each.
    TechnicalReportTest() {
        SetTechnical(settings::kUPSModel, "Example 650");
        SetTechnical(settings::kUPSSerialNumber, "QX1234567");
        SetTechnical(settings::kUPSFirmware, "FW 1.2");
        SetProduct(settings::kVersion, "2.01.100");
        // Without this the statistics would give the not-in-use text and both self-test rows would
        // vanish from the report.
        env.SetTestUsage(1);
        // The later record decides both rows: EVT_SELFTEST_1 of 7 April gives "4/7/2026" and
        // "Passed". The older record is there to show that it is passed over.
        env.WriteLog({MakeRecord(2026, 3, 2, 9, 0, 0, EVT_SELFTEST_0),
                      MakeRecord(2026, 4, 7, 10, 30, 0, EVT_SELFTEST_1)});
        system.memoryBytes = 4 * kGiB;
        // The 99 spare bytes are cut off, so the row still reads 12,345 MB.
        system.diskSpace = platform::DiskSpace{12345 * kMiB + 99, 200 * kGiB};
    }

    std::string Saved(const TechnicalData& data, bool upsPresent) {
        const std::string path = env.system.dir / "Velunder technical data.txt";
        // The path already holds text, so a save that appended to the file would fail the exact
        // comparison.
        EXPECT_TRUE(testenv::WriteFile(path, "an older, longer report that must go entirely\n"));
        EXPECT_TRUE(SaveTechnicalDataReport(path, data, upsPresent, Texts()));
        // The checks above are EXPECT because gtest's ASSERT macros need a function returning
        // void. After a failure the text is still returned, and an unreadable file gives a text no
        // expected report matches.
        return testenv::ReadFile(path).value_or("(unreadable)");
    }
};

TEST_F(TechnicalReportTest, SavedReportHoldsTheRowsInItsOrderWithCrLf) {
    EXPECT_EQ(Saved(Gather(), true),
              "UPS model: Example 650\r\n"
              "Serial number: QX1234567\r\n"
              "UPS firmware: FW 1.2\r\n"
              "Date of last self-test: 4/7/2026\r\n"
              "Result of last self-test: Passed\r\n"
              "Installed memory: 4 GB\r\n"
              "Free disk space: 12,345 MB\r\n"
              "Software version: Velunder 2.01.100\r\n");
}

TEST_F(TechnicalReportTest, WithoutAUpsTheReportStartsWithTheNoteAndTwoEmptyLines) {
    // The table's note has no space at its end. The report adds one before the line end, and a
    // further line end follows before the usual rows, which are not shortened when no UPS is
    // present.
    EXPECT_EQ(Saved(Gather(), false),
              "The UPS is not connected. \r\n"
              "\r\n"
              "UPS model: Example 650\r\n"
              "Serial number: QX1234567\r\n"
              "UPS firmware: FW 1.2\r\n"
              "Date of last self-test: 4/7/2026\r\n"
              "Result of last self-test: Passed\r\n"
              "Installed memory: 4 GB\r\n"
              "Free disk space: 12,345 MB\r\n"
              "Software version: Velunder 2.01.100\r\n");
}

TEST_F(TechnicalReportTest, SelfTestRowsAreLeftOutWhileSelfTestsAreNotInUse) {
    const std::string withoutSelfTest =
        "UPS model: Example 650\r\n"
        "Serial number: QX1234567\r\n"
        "UPS firmware: FW 1.2\r\n"
        "Installed memory: 4 GB\r\n"
        "Free disk space: 12,345 MB\r\n"
        "Software version: Velunder 2.01.100\r\n";
    // The UPS says self-tests are not in use: the page sets both values to the not-in-use text.
    TechnicalData data = Gather();
    // Self-test use is still on in the settings here, so the rows can only be dropped because the
    // values equal the table's not-in-use text.
    data.selfTestDate = data.selfTestResult = "Not available";
    EXPECT_EQ(Saved(data, true), withoutSelfTest);
    // The settings say so: the statistics give the same text.
    env.SetTestUsage(0);
    EXPECT_EQ(Saved(Gather(), true), withoutSelfTest);
}

TEST_F(TechnicalReportTest, NoSelfTestInTheLogAndAFailedDiskQueryStillMakeEveryLine) {
    env.WriteLog({});
    system.diskSpace.reset();
    // An empty log is not the same as self-tests being out of use: both rows stay, with texts of
    // their own. A failed disk query likewise keeps its label and the space after it. Only the
    // text is built here and no file is written.
    EXPECT_EQ(TechnicalDataReport(Gather(), true, Texts()),
              "UPS model: Example 650\r\n"
              "Serial number: QX1234567\r\n"
              "UPS firmware: FW 1.2\r\n"
              "Date of last self-test: Never\r\n"
              "Result of last self-test: No self-test recorded\r\n"
              "Installed memory: 4 GB\r\n"
              "Free disk space: \r\n"
              "Software version: Velunder 2.01.100\r\n");
}

TEST_F(TechnicalReportTest, AFileThatCannotBeCreatedIsNoReport) {
    EXPECT_FALSE(
        SaveTechnicalDataReport(env.system.dir / "missing/report.txt", Gather(), true, Texts()));
    // The save must not create the missing folder on its way to failing.
    EXPECT_FALSE(testenv::FileExists(env.system.dir / "missing"));
}

}  // namespace
