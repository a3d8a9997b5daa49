// Where the NUT backend looks for its UPS and its credentials.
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

struct TargetCase {
    const char* text;
    std::optional<NutTarget> expected;
};

TEST(NutTarget, TextsNameAUpsOnAHost) {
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
    EXPECT_EQ(NutTarget{}.Text(), "localhost:3493");
}

class NutSettingsTest : public ::testing::Test {
protected:
    NutSettingsTest() {
        env.Set("VELUNDER_MACHINE_STORE", dir.File("machine.db"));
        for (const char* name :
             {"DEVGATE_BACKEND", "DEVGATE_NUT", "DEVGATE_NUT_CREDENTIALS", "DEVGATE_NUT_POLL_MS"})
            env.Set(name, std::nullopt);
    }
    void Store(const char* name, const std::string& text) {
        platform::RegistryStore store(platform::RegHive::LocalMachine);
        ASSERT_EQ(store.SetValue(kDevgateSettingsKey, name, platform::RegValue::Sz(text)),
                  platform::RegResult::Ok);
    }
    std::string Credentials(const std::string& text, mode_t mode) {
        const std::string path = dir.File("credentials");
        std::filesystem::remove(path);
        std::ofstream(path) << text;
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
    Store(kNutCredentialsValue, "/etc/velunder/nut.credentials");
    EXPECT_EQ(BackendName(), "nut");
    auto settings = NutSettingsFromEnvironment();
    EXPECT_EQ(settings->target, (NutTarget{"stored", "nas", 4000}));
    EXPECT_EQ(settings->credentialsPath, "/etc/velunder/nut.credentials");

    env.Set("DEVGATE_BACKEND", "sim");
    env.Set("DEVGATE_NUT", "other@host");
    EXPECT_EQ(BackendName(), "sim");
    EXPECT_EQ(NutSettingsFromEnvironment()->target, (NutTarget{"other", "host", 3493}));
    env.Set("DEVGATE_NUT", "bad@");
    EXPECT_FALSE(NutSettingsFromEnvironment());
}

struct CredentialsCase {
    const char* what;
    std::string text;
    mode_t mode;
    CredentialsStatus expected;
};

TEST_F(NutSettingsTest, CredentialsOnlyFromAFileOthersCannotRead) {
    const std::string good = "# upsd.users\nuser = admin\npassword = s3cret word\n";
    const CredentialsCase cases[] = {
        {"owner and group", good, 0640, CredentialsStatus::Ok},
        {"owner only", good, 0600, CredentialsStatus::Ok},
        {"others read", good, 0644, CredentialsStatus::Refused},
        {"others write", good, 0642, CredentialsStatus::Refused},
        {"no user", "password = x\n", 0600, CredentialsStatus::Refused},
        {"too big", good + std::string(5000, '#'), 0600, CredentialsStatus::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NutCredentials credentials;
        EXPECT_EQ(LoadNutCredentials(Credentials(c.text, c.mode), &credentials), c.expected);
        if (c.expected == CredentialsStatus::Ok) {
            EXPECT_EQ(credentials.user, "admin");
            EXPECT_EQ(credentials.password, "s3cret word");
        }
    }
    NutCredentials unused;
    EXPECT_EQ(LoadNutCredentials(dir.File("none"), &unused), CredentialsStatus::Missing);
    const std::string link = dir.File("link");
    std::filesystem::create_symlink(Credentials(good, 0600), link);
    EXPECT_EQ(LoadNutCredentials(link, &unused), CredentialsStatus::Refused)
        << "a link planted in its place is not followed";
}

}  // namespace
}  // namespace devgate
