// Where the NUT backend looks for its UPS and its credentials.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "devgate/NutSettings.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"

namespace devgate {
namespace {

// Checks how text, stored values and environment variables become a NUT target, a backend name and
// a credentials path, and which credentials files are accepted. The fixture points the machine
// store into a private folder and clears the variables that would override it, so a test begins
// with nothing configured. Tests then store a value or set a variable and ask again; the answers
// follow at once, because the settings are read anew on each call. The credentials test instead
// builds real files with chosen modes and owners and hands them straight to the loader.
struct TargetCase {
    const char* text;
    std::optional<NutTarget> expected;
};

TEST(NutTarget, TextsNameAUpsOnAHost) {
    // A missing part gets a default, but a separator promises something after or before it:
    // "server" has no UPS name, while "@host" is refused. An empty host passes only when a port
    // follows, so "ups@:1234" means localhost and "ups@" is nothing. Ports run from 1 to 65535 and
    // must be digits to the end, which rules out 0, 65536 and "12x". Blanks around the text are
    // trimmed, blanks inside the name are not.
    const TargetCase cases[] = {
        {"myups@server:3500", NutTarget{"myups", "server", 3500}},
        {"myups@server", NutTarget{"myups", "server", kNutDefaultPort}},
        {"server", NutTarget{"", "server", kNutDefaultPort}},
        {"127.0.0.1:1234", NutTarget{"", "127.0.0.1", 1234}},
        {"ups@:1234", NutTarget{"ups", "localhost", 1234}},
        {"  ups@host  ", NutTarget{"ups", "host", kNutDefaultPort}},
        {"ups@", std::nullopt},
        {"@host", std::nullopt},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12x", std::nullopt},
        {"host:", std::nullopt},
        {"a ups@host", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseNutTarget(c.text), c.expected) << c.text;
    EXPECT_EQ((NutTarget{"u", "h", 1}).Text(), "u@h:1");
    // Without a UPS name the text has no "@" either, so it can be parsed back: "@localhost:3493"
    // would be refused.
    EXPECT_EQ(NutTarget{}.Text(), "localhost:3493");
}

class NutSettingsTest : public ::testing::Test {
protected:
    // VELUNDER_SYSROOT is cleared with the others because it can turn the default backend from
    // "sim" into "nut".
    NutSettingsTest() {
        env.Set("VELUNDER_MACHINE_STORE", dir.File("machine.db"));
        for (const char* name : {"DEVGATE_BACKEND", "DEVGATE_NUT", "DEVGATE_NUT_CREDENTIALS",
                                 "DEVGATE_NUT_POLL_MS", "VELUNDER_SYSROOT"})
            env.Set(name, std::nullopt);
    }
    // A failed ASSERT here leaves this helper, not the calling test, which then runs on without
    // the value.
    void Store(const char* name, const std::string& text) {
        platform::RegistryStore store(platform::RegHive::LocalMachine);
        ASSERT_EQ(store.SetValue(kDevgateSettingsKey, name, platform::RegValue::Sz(text)),
                  platform::RegResult::Ok);
    }
    std::string Credentials(const std::string& text, mode_t mode) {
        const std::string path = dir.File("credentials");
        // A new file starts with the test's own owner and group; an overwritten one would keep
        // those a previous case gave it with chown.
        std::filesystem::remove(path);
        std::ofstream(path) << text;
        // The mode is set explicitly because the umask would strip bits from a newly created file,
        // and a case such as 0642 needs its exact bits.
        chmod(path.c_str(), mode);
        return path;
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
};

TEST_F(NutSettingsTest, StoredValuesAreUsedAndTheEnvironmentOverridesThem) {
    EXPECT_EQ(BackendName(), "sim");
    EXPECT_EQ(NutSettingsFromEnvironment()->target, NutTarget{});
    Store(kBackendValue, "nut");
    Store(kNutUpsValue, "stored@nas:4000");
    Store(kNutCredentialsValue, "/root/.my.cnf");
    EXPECT_EQ(BackendName(), "nut");
    auto settings = NutSettingsFromEnvironment();
    EXPECT_EQ(settings->target, (NutTarget{"stored", "nas", 4000}));
    // The expected path depends on who runs the test: root ignores the stored path, another user
    // gets it unchanged.
    EXPECT_EQ(settings->credentialsPath,
              geteuid() == 0 ? RootNutCredentialsPath() : "/root/.my.cnf")
        << "root reads only its own file, whatever the administrators' group stored";

    // "nut" and "stored@nas:4000" are still stored, so these answers can only come from the
    // environment.
    env.Set("DEVGATE_BACKEND", "sim");
    env.Set("DEVGATE_NUT", "other@host");
    EXPECT_EQ(BackendName(), "sim");
    EXPECT_EQ(NutSettingsFromEnvironment()->target, (NutTarget{"other", "host", 3493}));
    // A malformed override fails the whole call; it does not fall back to the valid target in the
    // store.
    env.Set("DEVGATE_NUT", "bad@");
    EXPECT_FALSE(NutSettingsFromEnvironment());
}

// Installed, the programs watch the local upsd unless a Backend is stored; a build tree's keep
// the simulated UPS. The test binary stands for the installed program when the system root's
// program folder is the binary's own.
TEST_F(NutSettingsTest, TheDefaultBackendIsNutOnlyForTheInstalledPrograms) {
    namespace fs = std::filesystem;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path root = dir.Path() / "root";
    fs::create_directories(root / "usr/lib");
    // The link gives the binary's folder a second name under the test root. The two paths differ
    // as text, so the match depends on resolving them to the same folder.
    fs::create_directory_symlink(self.parent_path(), root / "usr/lib/velunder");
    env.Set("VELUNDER_SYSROOT", dir.File("root"));
    EXPECT_EQ(BackendName(), "nut");
    EXPECT_EQ(NutSettingsFromEnvironment()->target, NutTarget{}) << "the first UPS of localhost";
    Store(kBackendValue, "sim");
    EXPECT_EQ(BackendName(), "sim") << "a stored choice wins";

    env.Set("VELUNDER_SYSROOT", std::nullopt);
    // An empty stored value counts as no choice. Leaving "sim" stored would make the two checks
    // below pass whatever the default is.
    Store(kBackendValue, "");
    EXPECT_EQ(BackendName(), "sim") << "a build tree's program";
    // This removes the link itself, not the folder of the binary behind it.
    fs::remove(root / "usr/lib/velunder");
    fs::create_directories(root / "usr/lib/velunder");
    env.Set("VELUNDER_SYSROOT", dir.File("root"));
    EXPECT_EQ(BackendName(), "sim") << "another folder of that name";
}

// The NUT set-up writes the window's user where root looks, readable by the administrators, so
// that an administrator's window may write to the UPS with no setting stored.
TEST_F(NutSettingsTest, CredentialsDefaultToRootsFile) {
    env.Set("VELUNDER_SYSROOT", dir.File("root"));
    EXPECT_EQ(NutSettingsFromEnvironment()->credentialsPath,
              dir.File("root") + "/etc/velunder/nut-credentials");
}

struct CredentialsCase {
    const char* what;
    std::string text;
    mode_t mode;
    const char* group;
    // True gives the file to uid 65534, false to the user running the test, who is root here.
    bool ownedByNobody;
    CredentialsStatus expected;
};

// The rule for a process that is not root, which only reads what the settings name.
TEST_F(NutSettingsTest, UsersTakeCredentialsOnlyFromAFileOfRootOrTheirsForTheAdministrators) {
    if (geteuid() != 0) GTEST_SKIP() << "gives the files other owners and groups";
    const std::string good = "# upsd.users\nuser = admin\npassword = s3cret word\n";
    // The valid 49 bytes come first and 5000 more follow, so nothing but the size can cause the
    // refusal.
    const std::string big = good + std::string(5000, '#');
    // A refused row departs from an accepted one in a single respect. "another owner", for
    // instance, has the mode and group of "owner only".
    const CredentialsCase cases[] = {
        {"owner and group", good, 0640, "root", false, CredentialsStatus::Ok},
        {"owner only", good, 0600, "root", false, CredentialsStatus::Ok},
        {"the administrators' group", good, 0640, "sudo", false, CredentialsStatus::Ok},
        {"others read", good, 0644, "root", false, CredentialsStatus::Refused},
        {"others write", good, 0642, "root", false, CredentialsStatus::Refused},
        {"another group", good, 0640, "nogroup", false, CredentialsStatus::Refused},
        {"another owner", good, 0600, "root", true, CredentialsStatus::Refused},
        {"no user", "password = x\n", 0600, "root", false, CredentialsStatus::Refused},
        {"too big", big, 0600, "root", false, CredentialsStatus::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Credentials(c.text, c.mode);
        const struct group* group = getgrnam(c.group);
        // Stops the test on a system without the group, before the null pointer is used for its
        // id.
        ASSERT_TRUE(group);
        ASSERT_EQ(chown(path.c_str(), c.ownedByNobody ? 65534 : geteuid(), group->gr_gid), 0);
        NutCredentials credentials;
        EXPECT_EQ(LoadUserNutCredentials(path, &credentials), c.expected);
        if (c.expected == CredentialsStatus::Ok) {
            EXPECT_EQ(credentials.user, "admin");
            EXPECT_EQ(credentials.password, "s3cret word");
        }
    }
    NutCredentials unused;
    EXPECT_EQ(LoadUserNutCredentials(dir.File("none"), &unused), CredentialsStatus::Missing);
    const std::string link = dir.File("link");
    // The link's target would be accepted under its own name, so the refusal is due to the link.
    std::filesystem::create_symlink(Credentials(good, 0600), link);
    EXPECT_EQ(LoadUserNutCredentials(link, &unused), CredentialsStatus::Refused)
        << "a link planted in its place is not followed";
    const std::string fifo = dir.File("fifo");
    // Opening a FIFO for reading normally blocks until a writer comes, so a loader that did so
    // would hang here instead of failing.
    mkfifo(fifo.c_str(), 0600);
    EXPECT_EQ(LoadUserNutCredentials(fifo, &unused), CredentialsStatus::Refused)
        << "a FIFO in its place is refused at once";
}

}  // namespace
}  // namespace devgate
