// The medium's folders by locale and system, and the start results of failed starts.

#include <gtest/gtest.h>

#include <cerrno>

#include "setup/MediumLayout.h"
#include "tests/support/TestEnv.h"

namespace {

// Checks by table how a locale name becomes a language folder, a system becomes an installer
// folder, and a failed start becomes a result code. The tests share no state; each passes its rows
// to one function and names the failing row. Only the failed starts need a real folder, since
// their result can depend on what exists on disk.
TEST(MediumLayoutTest, LanguageFolderFollowsTheLocaleNameExactly) {
    // The name must match in full and in case: "italian_italy.1252" and "Italian_Switzerland.1252"
    // both end at 0009, the folder that "C" and the empty name get too.
    const std::pair<const char*, const char*> cases[] = {
        {"Japanese_Japan.932", "./ovra/setupdir/0011"},
        {"French_France.1252", "./ovra/setupdir/040c"},
        {"German_Germany.1252", "./ovra/setupdir/0007"},
        {"Hungarian_Hungary.1250", "./ovra/setupdir/000e"},
        {"Polish_Poland.1250", "./ovra/setupdir/0015"},
        {"Spanish_Spain.1252", "./ovra/setupdir/000a"},
        {"Russian_Russia.1251", "./ovra/setupdir/0019"},
        {"Portuguese_Brazil.1252", "./ovra/setupdir/0416"},
        {"Italian_Italy.1252", "./ovra/setupdir/0010"},
        {"Chinese_China.936", "./ovra/setupdir/0804"},
        {"English_United States.1252", "./ovra/setupdir/0009"},
        {"italian_italy.1252", "./ovra/setupdir/0009"},
        {"Italian_Switzerland.1252", "./ovra/setupdir/0009"},
        {"C", "./ovra/setupdir/0009"},
        {"", "./ovra/setupdir/0009"},
    };
    for (const auto& [locale, folder] : cases) EXPECT_EQ(LanguageFolder(locale), folder) << locale;
}

TEST(MediumLayoutTest, InstallerFolderFollowsTheSystemFamily) {
    // An empty optional means that the medium has no installer for that system.
    const std::pair<OsKind, std::optional<std::string>> cases[] = {
        {OsKind::Nt3, std::nullopt},    {OsKind::Nt4, std::nullopt},
        {OsKind::Win2000, "ovra2k"},    {OsKind::Win32s, std::nullopt},
        {OsKind::Win95, std::nullopt},  {OsKind::Win98, "ovra9x"},
        {OsKind::WinMe, "ovra9x"},      {OsKind::WinXp, "ovra2k"},
        {OsKind::Server2003, "ovra2k"}, {OsKind::VistaOrLater, "ovra"},
    };
    for (const auto& [kind, folder] : cases) {
        EXPECT_EQ(InstallerFolder(kind), folder) << static_cast<int>(kind);
    }
}

TEST(MediumLayoutTest, FailedStartsMapToTheShellsCodesBelow32) {
    testenv::TempDir dir;
    // Neither file exists, but this one's folder does. That alone separates result 2 from result 3
    // for ENOENT.
    const std::string inExistingFolder = dir.File("Setup.exe");
    const std::string inMissingFolder = dir.File("ovra/Setup.exe");
    const struct {
        int error;
        std::string path;
        int result;
    } cases[] = {
        {ENOMEM, inExistingFolder, 0}, {EAGAIN, inExistingFolder, 0},
        {ENOENT, inExistingFolder, 2}, {ENOENT, inMissingFolder, 3},
        {ENOTDIR, inMissingFolder, 3}, {ENOEXEC, inExistingFolder, 11},
        {EACCES, inExistingFolder, 5}, {EIO, inExistingFolder, 31},
        {0, inExistingFolder, 31},
    };
    // An error without a code of its own, such as EIO, and an error of 0 both give 31.
    for (const auto& c : cases) {
        const int result = FailedStartResult(c.error, c.path);
        EXPECT_EQ(result, c.result) << c.error << " " << c.path;
        EXPECT_LT(result, 32);
    }
    // Failures stay below 32 and a start does not, so one comparison tells them apart.
    EXPECT_GE(kStartedResult, 32);
}

}  // namespace
