// The installation folder counts only when nobody but root (or the running user) can change what
// lies in it: the program starts programs from it and reads files there that steer it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/SettingsKeys.h"
#include "maker/InstallFolder.h"
#include "platform/RegistryStore.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

class InstallFolderTest : public ::testing::Test {
protected:
    // The mode is set explicitly because create_directories obeys the umask: under a umask of 002
    // the folder would be 0775, group-writable, and would be refused before a test changed
    // anything.
    InstallFolderTest() {
        fs::create_directories(folder);
        chmod(folder.c_str(), 0755);
    }

    static void SetInstallPath(const std::string& text) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(settings::kProductKey, settings::kInstallPath, platform::RegValue::Sz(text));
    }

    // Must stay declared before folder, whose initializer reads system.dir.
    testenv::IsolatedSystem system;
    std::string folder = system.dir / "QEL Velunder";
};

// InstallFolder returns the path as this system uses it, while InstallPathText returns the stored
// text unchanged. The Windows form shows the difference: both calls accept the same folder, but
// only the first translates "C:\QEL Velunder".
TEST_F(InstallFolderTest, AFolderOnlyItsOwnerMayChangeIsTheInstallationFolder) {
    SetInstallPath(folder);
    EXPECT_EQ(InstallFolder(), folder);
    EXPECT_EQ(InstallPathText(), folder);

    system.env.Set("VELUNDER_DRIVES", "C=" + system.dir.Path().string());
    SetInstallPath("C:\\QEL Velunder");
    EXPECT_EQ(InstallFolder(), folder);
    EXPECT_EQ(InstallPathText(), "C:\\QEL Velunder");
}

TEST_F(InstallFolderTest, AFolderOthersCouldChangeCountsAsMissing) {
    const std::string link = system.dir / "link";
    fs::create_directory_symlink(folder, link);
    const std::string linkedParent = system.dir / "linked parent";
    fs::create_directory_symlink(system.dir.Path(), linkedParent);
    // A row either changes the folder through spoil or leaves the disk alone and names it by a
    // path that must be refused, such as one through a link.
    struct Case {
        const char* name;
        std::function<void()> spoil;
        std::string installPath;
        bool needsRoot = false;
    };
    const Case cases[] = {
        {"group-writable", [&] { chmod(folder.c_str(), 02775); }, folder},
        {"writable by others", [&] { chmod(folder.c_str(), 0757); }, folder},
        {"a group-writable folder on the way", [&] { chmod(system.dir.Path().c_str(), 0770); },
         folder},
        {"owned by another user", [&] { chown(folder.c_str(), 65534, -1); }, folder, true},
        {"the folder is a link", [] {}, link},
        {"a link on the way", [] {}, linkedParent + "/QEL Velunder"},
        {"a file, not a folder", [] {}, system.dir / "machine.db"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Giving a folder to another user takes root, so without it this row is passed over and
        // the rest still run.
        if (c.needsRoot && geteuid() != 0) continue;
        c.spoil();
        SetInstallPath(c.installPath);
        EXPECT_EQ(InstallFolder(), std::nullopt);
        EXPECT_EQ(InstallPathText(), std::nullopt);
        // Puts modes and owner back, so that the next row is refused for its own reason and not
        // for one left over from this row.
        chmod(folder.c_str(), 0755);
        chmod(system.dir.Path().c_str(), 0700);
        if (geteuid() == 0) chown(folder.c_str(), 0, -1);
    }
}

// An administrator (a member of the sudo group, without root) makes a folder of their own and
// points InstallPath at it: a root program must start nothing from there.
TEST_F(InstallFolderTest, AFolderAnAdministratorMadeCountsAsMissing) {
    if (geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root, setpriv";
    const std::string shared = system.dir / "shared";
    fs::create_directories(shared);
    // The user nobody must be able to pass through the temporary folder and create an entry in
    // shared, hence 0755 here and 01777 below.
    chmod(system.dir.Path().c_str(), 0755);
    chmod(shared.c_str(), 01777);
    const std::string theirs = shared + "/velunder";
    // The folder is made by a process with the uid of nobody and the sudo group as its only
    // supplementary group. Mode 0755 gives the new folder no write bit for group or others, so its
    // mode alone would not rule it out.
    const auto made = testenv::RunProcess({"setpriv", "--reuid=nobody", "--regid=nogroup",
                                           "--groups=sudo", "--", "mkdir", "-m", "0755", theirs});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    SetInstallPath(theirs);
    EXPECT_EQ(InstallFolder(), std::nullopt);
}

}  // namespace
