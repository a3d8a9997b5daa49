// The simulated UPS that the service and every window share: where it is everyone's default, how
// the first write makes it, and how root, which only reads it, takes it as outside input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "devgate/SimBackend.h"
#include "devgate/SimDevice.h"
#include "tests/support/TestEnv.h"

namespace {

class SharedSimFileTest : public testing::Test {
protected:
    SharedSimFileTest() {
        env.Set("DEVGATE_SIM_FILE", std::nullopt);
        env.Set("VELUNDER_RUN_DIR", dir.File("run"));
        env.Set("XDG_RUNTIME_DIR", dir.File("user"));
    }
    std::string Shared() const { return dir.File("run/sim/ups.dev"); }
    void MakeSharedFolder(mode_t mode = 0755) {
        std::filesystem::create_directories(dir.File("run/sim"));
        chmod(dir.File("run/sim").c_str(), mode);
    }
    void WriteShared(const std::string& status) {
        auto file = devgate::BuiltInUps();
        file.Set("ups.status", status);
        ASSERT_TRUE(testenv::WriteFileAtomically(Shared(), file.Text()));
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
};

TEST_F(SharedSimFileTest, TheMachineWideFileIsEveryonesDefaultWhereItsFolderExists) {
    devgate::SimConfig config = devgate::SimConfig::FromEnvironment();
    EXPECT_EQ(config.path, dir.File("user/velunder/ups.dev"));
    EXPECT_FALSE(config.shared);

    MakeSharedFolder();
    config = devgate::SimConfig::FromEnvironment();
    EXPECT_EQ(config.path, Shared());
    EXPECT_TRUE(config.shared);

    env.Set("DEVGATE_SIM_FILE", dir.File("own.dev"));
    config = devgate::SimConfig::FromEnvironment();
    EXPECT_EQ(config.path, dir.File("own.dev"));
    EXPECT_FALSE(config.shared);
}

// Until someone changes it, every process has the built-in UPS; the first change makes the file,
// so that the service sees what a window set.
TEST_F(SharedSimFileTest, AWriteToTheBuiltInUpsMakesTheFileEveryWatcherFollows) {
    MakeSharedFolder();
    devgate::SimBackend window(devgate::SimConfig::FromEnvironment());
    devgate::SimBackend service(devgate::SimConfig::FromEnvironment());
    EXPECT_EQ(*service.Refresh().Find("ups.beeper.status"), "enabled");
    EXPECT_EQ(window.RunCommand("beeper.disable"), RESULT_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(Shared()));
    EXPECT_EQ(*service.Refresh().Find("ups.beeper.status"), "disabled");
}

TEST_F(SharedSimFileTest, RootReadsButNeverChangesAFileInAFolderOthersMayChange) {
    if (geteuid() != 0) GTEST_SKIP() << "root's rule";
    MakeSharedFolder(02775);
    WriteShared("OB");
    const std::string before = testenv::ReadFile(Shared()).value_or("");
    devgate::SimBackend service(devgate::SimConfig::FromEnvironment());
    EXPECT_EQ(*service.Refresh().Find("ups.status"), "OB");
    EXPECT_EQ(service.SetVariable("ups.status", "OL"), RESULT_FAILED);
    EXPECT_EQ(service.RunCommand("beeper.disable"), RESULT_FAILED);
    EXPECT_EQ(testenv::ReadFile(Shared()).value_or(""), before);
    EXPECT_FALSE(std::filesystem::exists(Shared() + ".lock"));
}

// Whoever may change the folder may put anything there: a link is not followed and a FIFO does
// not hold the reader; either is a UPS that cannot be read.
TEST_F(SharedSimFileTest, ALinkOrAFifoInPlaceOfTheFileIsAUpsThatCannotBeRead) {
    MakeSharedFolder();
    const std::string elsewhere = dir.File("elsewhere.dev");
    ASSERT_TRUE(testenv::WriteFileAtomically(elsewhere, devgate::BuiltInUps().Text()));
    std::filesystem::create_symlink(elsewhere, Shared());
    EXPECT_EQ(devgate::SimBackend(devgate::SimConfig::FromEnvironment()).Refresh().link,
              devgate::LinkState::Unreachable);

    std::filesystem::remove(Shared());
    ASSERT_EQ(mkfifo(Shared().c_str(), 0666), 0);
    EXPECT_EQ(devgate::SimBackend(devgate::SimConfig::FromEnvironment()).Refresh().link,
              devgate::LinkState::Unreachable);
}

}  // namespace
