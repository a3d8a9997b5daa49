// The service's state file as the tray reads it: the keys it knows, nothing made up from a
// malformed value, and no file from an owner the tray cannot trust.

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "tests/support/Files.h"
#include "tests/support/TestEnv.h"
#include "tray/ServiceState.h"

namespace {

using tray::ParseServiceState;
using tray::ProtectAction;
using tray::ProtectCause;
using tray::ServiceState;

// Checks the two steps from the service's state file to the tray: ReadStateFile returns the text
// of a file, or nothing if its owner or mode is wrong, and ParseServiceState turns key=value lines
// into a ServiceState. A value that cannot be read leaves its field at the default instead of
// failing the whole text.
TEST(ServiceStateTest, ReadsWhatTheServiceDecided) {
    const ServiceState state = ParseServiceState(
        "pid=42\ndry-run=yes\npower=battery\nruntime-seconds=600\n"
        "protect-pending=hibernate\nprotect-at=1781000000\nprotecting=power-off\n"
        "protect-cause=runtime-left\nlast-problem=blackout 1780990000 1780990300\n");
    EXPECT_EQ(state.pending, ProtectAction::Hibernate);
    EXPECT_EQ(state.protectAt, 1781000000);
    EXPECT_EQ(state.protecting, ProtectAction::PowerOff);
    EXPECT_EQ(state.cause, ProtectCause::RuntimeLeft);
    ASSERT_TRUE(state.lastProblem);
    EXPECT_EQ(state.lastProblem->kind, "blackout");
    EXPECT_EQ(state.lastProblem->start, 1780990000);
    EXPECT_EQ(state.lastProblem->end, 1780990300);
    EXPECT_TRUE(state.dryRun);
}

TEST(ServiceStateTest, MalformedValuesCountAsUnknown) {
    const ServiceState state = ParseServiceState(
        "protect-pending=reboot\nprotect-at=soon\nprotect-cause=whim\n"
        "last-problem=blackout 17809x\nfuture-key=1\n");
    // Comparing with a default object covers each field at once. The number 17809x drops the whole
    // problem and is not cut to 17809, and the unknown key is passed over.
    EXPECT_EQ(state, ServiceState());
    EXPECT_FALSE(ParseServiceState("last-problem=blackout 1 2 3\n").lastProblem);
    // A start without an end is valid and means that the problem still lasts.
    const auto lasting = ParseServiceState("last-problem=sag 1780990000\n").lastProblem;
    ASSERT_TRUE(lasting);
    EXPECT_FALSE(lasting->end);
}

// Anyone but root or the user himself could announce a shutdown that never comes.
TEST(ServiceStateTest, AFileOfAnotherUserIsNotRead) {
    testenv::TempDir dir;
    const std::string path = dir.File("qel-ups-service.state");
    ASSERT_TRUE(testenv::WriteFile(path, "protect-pending=hibernate\n"));
    // The same file is readable before it changes hands, so the refusal below is due to its owner.
    EXPECT_EQ(tray::ReadStateFile(path), "protect-pending=hibernate\n");
    if (geteuid() != 0) GTEST_SKIP() << "giving the file away needs root";
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(path.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    EXPECT_FALSE(tray::ReadStateFile(path));
}

TEST(ServiceStateTest, AFileOthersMayWriteIsNotRead) {
    testenv::TempDir dir;
    const std::string path = dir.File("qel-ups-service.state");
    ASSERT_TRUE(testenv::WriteFile(path, "protect-pending=hibernate\n"));
    // Set by chmod after writing, because the umask cuts the mode of a new file: 0666 under umask
    // 022 becomes 0644.
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    EXPECT_FALSE(tray::ReadStateFile(path));
}

}  // namespace
