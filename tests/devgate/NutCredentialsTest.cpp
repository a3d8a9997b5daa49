// The NUT credentials as root uses them: only from root's own file, and only towards a upsd of
// root or nut on this machine or a host root named. The machine store that names the UPS and a
// credentials file is written by the administrators' group, so what it says must not make root
// read another file or hand the password to a listener of theirs.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "devgate/NutSettings.h"
#include "devgate/NutTargetTrust.h"
#include "platform/RegistryStore.h"
#include "tests/devgate/NutFixture.h"
#include "tests/support/PrivateUpsd.h"
#include "tests/support/Process.h"
#include "tests/support/ScriptedNutServer.h"

namespace devgate {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kUser = 1000;
constexpr std::uint16_t kPort = 3493;
const std::string kGood = "user = operator\npassword = pw1\n";

// Falls back to uid 0 on a machine without a nut account, so the cases built on it then describe a
// socket of root's and still expect trust.
uid_t NutUser() {
    const struct passwd* nut = getpwnam("nut");
    return nut ? nut->pw_uid : 0;
}

// A listening socket as /proc/net/tcp or tcp6 shows it.
struct Socket {
    // Picks the table the line goes into, tcp or tcp6, and how wide the remote address is printed.
    bool v6;
    const char* address;  // as the kernel prints it
    std::uint16_t port;
    uid_t uid;
    // The kernel's hex state code: 0A is a listening socket, 01 an established connection. Only a
    // case about something other than a listener needs to set it.
    const char* state = "0A";
};

constexpr const char* kLoopback4 = "0100007F";
constexpr const char* kAny4 = "00000000";
constexpr const char* kLan4 = "0501A8C0";  // 192.168.1.5
// An IPv6 address is printed as four such words, each swapped on its own: the last word of ::1
// holds the bytes 00 00 00 01 and reads 01000000.
constexpr const char* kLoopback6 = "00000000000000000000000001000000";

// A system root of the test's own: root's folders, its velunder files and the socket tables.
class FakeRoot {
public:
    // The folders come first because the socket tables are written into proc/net. Both tables
    // start with only their heading, so nothing listens until a test says so.
    FakeRoot() {
        fs::create_directories(Velunder());
        fs::create_directories(dir / "proc/net");
        env.Set("VELUNDER_SYSROOT", dir.Path().string());
        Sockets({});
    }
    std::string Velunder() const { return dir / "etc/velunder"; }

    // Replaces both tables completely, so no socket of an earlier call is left behind. The heading
    // is kept even for an empty list, as in the kernel's own files.
    void Sockets(const std::vector<Socket>& sockets) {
        std::string tables[2];
        for (std::string& table : tables) {
            table =
                "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when "
                "retrnsmt   uid  timeout inode\n";
        }
        for (const Socket& s : sockets) {
            char line[256];
            // The port is four upper-case hex digits, so 3493 becomes 0DA5, while the uid is
            // decimal. The remote end is all zeros at the width of the family: 8 digits for IPv4,
            // 32 for IPv6.
            std::snprintf(line, sizeof line,
                          "   0: %s:%04X %s:0000 %s 00000000:00000000 00:00000000 00000000 %5u "
                          "0 4242 1 0000000000000000 100 0 0 10 0\n",
                          s.address, s.port, s.v6 ? std::string(32, '0').c_str() : "00000000",
                          s.state, static_cast<unsigned>(s.uid));
            // The flag serves as the index: false is 0, the tcp table, and true is 1, the tcp6
            // table.
            tables[s.v6] += line;
        }
        testenv::WriteFile(dir / "proc/net/tcp", tables[0]);
        testenv::WriteFile(dir / "proc/net/tcp6", tables[1]);
    }

    // A file of root's in etc/velunder, with the owner and mode given.
    void File(const std::string& name, const std::string& text, mode_t mode, uid_t owner = 0) {
        const std::string path = Velunder() + "/" + name;
        // Removing the old entry first gives a new file each time. Writing over it would keep an
        // earlier owner, or go through a link left at that name.
        fs::remove(path);
        testenv::WriteFile(path, text);
        // Set explicitly because the umask would otherwise take bits away, such as the group's
        // write bit that some cases depend on.
        chmod(path.c_str(), mode);
        chown(path.c_str(), owner, 0);
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
};

class NutRootCredentialsTest : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running. The fixture's members are built earlier, so
    // the fake root exists even for a skipped test.
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "the rule for a process running as root";
    }
    FakeRoot root;
};

// One row: the sockets and the hosts file that are put in place, and whether root may then send
// the credentials to the target.
struct TargetCase {
    const char* what;
    const char* target;
    std::vector<Socket> sockets;
    const char* hosts;  // the hosts file, nullptr for none
    bool trusted;
};

// Covers two separate ways to trust. A loopback target is judged by who owns the listeners that
// could answer it: a wildcard listener counts, one on another address does not, and for localhost
// a user's socket on ::1 spoils root's on 127.0.0.1. Any other host must stand in the hosts file
// with a matching port, compared without regard to case. Naming loopback in that file does not
// make up for a listener of the wrong user.
TEST_F(NutRootCredentialsTest, RootSendsThemOnlyToUpsdOfRootOrNutHereOrToAHostItNamed) {
    const TargetCase cases[] = {
        {"upsd of root on 127.0.0.1",
         "ups@127.0.0.1",
         {{false, kLoopback4, kPort, 0}},
         nullptr,
         true},
        {"upsd of nut on every address",
         "localhost",
         {{false, kAny4, kPort, NutUser()}},
         nullptr,
         true},
        {"a user listening where upsd is down",
         "127.0.0.1",
         {{false, kLoopback4, kPort, kUser}},
         nullptr,
         false},
        {"nobody listening there",
         "127.0.0.1",
         {{false, kLoopback4, kPort + 1, 0}},
         nullptr,
         false},
        {"a user beside upsd on ::1",
         "localhost",
         {{false, kLoopback4, kPort, 0}, {true, kLoopback6, kPort, kUser}},
         nullptr,
         false},
        {"a user on ::1 only", "localhost", {{true, kLoopback6, kPort, kUser}}, nullptr, false},
        {"a user on another address only",
         "127.0.0.1",
         {{false, kLoopback4, kPort, 0}, {false, kLan4, kPort, kUser}},
         nullptr,
         true},
        {"a user's connection, no listener",
         "127.0.0.1",
         {{false, kLoopback4, kPort, kUser, "01"}},
         nullptr,
         false},
        {"loopback named in the hosts file, a user listening",
         "127.0.0.1",
         {{false, kLoopback4, kPort, kUser}},
         "127.0.0.1\n",
         false},
        {"a host root did not name", "ups@nas", {}, "other\n", false},
        {"a host root named", "ups@NAS", {}, "# UPS servers\nnas\n", true},
        {"a host root named with another port", "nas:3493", {}, "nas:4000\n", false},
        {"no hosts file", "nas", {}, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.Sockets(c.sockets);
        // The hosts file of the row before would otherwise still be there, and a row with nullptr
        // would not test its absence.
        fs::remove(RootNutHostsPath());
        if (c.hosts) root.File("nut-hosts", c.hosts, 0644);
        EXPECT_EQ(RootMaySendCredentialsTo(*ParseNutTarget(c.target)), c.trusted);
    }
}

// Starts from a file that works and then spoils one property at a time, so each refusal can have
// only that one cause.
TEST_F(NutRootCredentialsTest, AHostsFileOthersMayChangeNamesNoHost) {
    const NutTarget nas = *ParseNutTarget("nas");
    root.File("nut-hosts", "nas\n", 0644);
    ASSERT_TRUE(RootMaySendCredentialsTo(nas));
    root.File("nut-hosts", "nas\n", 0664);
    EXPECT_FALSE(RootMaySendCredentialsTo(nas)) << "group-writable";
    root.File("nut-hosts", "nas\n", 0644, kUser);
    EXPECT_FALSE(RootMaySendCredentialsTo(nas)) << "owned by a user";
    // Puts the good file back, so that the folder's mode is the only thing wrong in the last
    // check.
    root.File("nut-hosts", "nas\n", 0644);
    chmod(root.Velunder().c_str(), 0775);
    EXPECT_FALSE(RootMaySendCredentialsTo(nas)) << "in a group-writable folder";
}

// One row: the mode and owner of a credentials file whose text is good, and the status that
// loading it must give.
struct RootFileCase {
    const char* what;
    mode_t mode;
    uid_t owner;
    CredentialsStatus expected;
};

TEST_F(NutRootCredentialsTest, RootReadsOnlyItsOwnFileAndOnlyForATrustedTarget) {
    // Makes the local target a trusted one, so the refusals in the table below come from the file
    // alone.
    root.Sockets({{false, kLoopback4, kPort, 0}});
    const NutTarget local = *ParseNutTarget("127.0.0.1");
    const RootFileCase cases[] = {
        {"root's, for root", 0600, 0, CredentialsStatus::Ok},
        {"root's, the group reads", 0640, 0, CredentialsStatus::Ok},
        {"others read", 0644, 0, CredentialsStatus::Refused},
        {"the group writes", 0660, 0, CredentialsStatus::Refused},
        {"a user's", 0600, kUser, CredentialsStatus::Refused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.File("nut-credentials", kGood, c.mode, c.owner);
        NutCredentials credentials;
        EXPECT_EQ(LoadRootNutCredentials(local, &credentials), c.expected);
        // The password is looked at only after a successful load; for a refused file the status is
        // all that is checked.
        if (c.expected == CredentialsStatus::Ok) {
            EXPECT_EQ(credentials.password, "pw1");
        }
    }
    // The last row left a file owned by a user. With a good one in place, the refusal below can
    // only come from the target.
    root.File("nut-credentials", kGood, 0600);
    NutCredentials unused;
    EXPECT_EQ(LoadRootNutCredentials(*ParseNutTarget("elsewhere"), &unused),
              CredentialsStatus::Refused)
        << "a good file, a target root does not trust";

    // A rename keeps owner and mode, so the link made below points to a file that would be
    // accepted in its proper place. In between, nothing has the expected name, which is reported
    // as Missing and not as Refused.
    const std::string elsewhere = root.dir / "real-credentials";
    fs::rename(RootNutCredentialsPath(), elsewhere);
    EXPECT_EQ(LoadRootNutCredentials(local, &unused), CredentialsStatus::Missing);
    fs::create_symlink(elsewhere, RootNutCredentialsPath());
    EXPECT_EQ(LoadRootNutCredentials(local, &unused), CredentialsStatus::Refused)
        << "a link is not followed";
}

// The service's own NUT user, where it was set up, comes before the administrators' shared one.
TEST_F(NutRootCredentialsTest, RootPrefersTheServicesOwnFile) {
    // Both files are acceptable and name different users, so the user that comes back tells which
    // one was read.
    root.Sockets({{false, kLoopback4, kPort, 0}});
    const NutTarget local = *ParseNutTarget("127.0.0.1");
    root.File("nut-credentials", kGood, 0640);
    root.File("nut-service-credentials", "user = service\npassword = pw2\n", 0600);
    NutCredentials credentials;
    ASSERT_EQ(LoadRootNutCredentials(local, &credentials), CredentialsStatus::Ok);
    EXPECT_EQ(credentials.user, "service");

    // The link leads to the shared file, which is good in itself. A loader that followed the link
    // or fell back to the shared file would return Ok here.
    const std::string own = root.Velunder() + "/nut-service-credentials";
    fs::remove(own);
    fs::create_symlink(root.Velunder() + "/nut-credentials", own);
    EXPECT_EQ(LoadRootNutCredentials(local, &credentials), CredentialsStatus::Refused)
        << "a link at the service's name is refused, not passed over";
}

// The machine's own socket tables, with real listeners: a private upsd of root, and a user's
// program in upsd's place.
TEST(NutRootListenerTest, ARealListenerCountsOnlyWhenItIsRoots) {
    if (geteuid() != 0) GTEST_SKIP() << "the rule for a process running as root";
    // With the variable unset, the check reads the real /proc/net instead of a fake root's tables.
    testenv::ScopedEnv machine("VELUNDER_SYSROOT", std::nullopt);
    testenv::PrivateUpsd upsd("ups.status: OL\n");
    NutTarget target{"", "127.0.0.1", upsd.Port()};
    // upsd binds its port a moment after it starts.
    for (int i = 0; i < 200 && !RootMaySendCredentialsTo(target); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(RootMaySendCredentialsTo(target)) << "see " << upsd.dir.Path();

    // The listener runs as nobody but with the sudo group, so membership there must not earn
    // trust. Port 0 lets the kernel choose a free port, which is printed with a flush so that it
    // gets through the pipe at once. Reading stdin keeps the process and its socket alive.
    testenv::ChildProcess other({"setpriv", "--reuid=nobody", "--regid=nogroup", "--groups=sudo",
                                 "--", "/usr/bin/python3", "-c",
                                 "import socket, sys\n"
                                 "s = socket.socket()\n"
                                 "s.bind(('127.0.0.1', 0))\n"
                                 "s.listen()\n"
                                 "print(s.getsockname()[1], flush=True)\n"
                                 "sys.stdin.read()\n"});
    // The port is printed only after listen(), so once the line is here the socket is in the
    // kernel's table and the refusal below cannot just mean that nobody listens yet.
    const auto port = other.ReadLine();
    ASSERT_TRUE(port);
    target.port = static_cast<std::uint16_t>(std::stoi(*port));
    EXPECT_FALSE(RootMaySendCredentialsTo(target));
}

// The whole way, as the attack went: a group member stores a UPS of theirs and a file of root's
// as the credentials; root's library then reads neither that file nor sends anything there.
class NutRootAttackTest : public NutFixture {
protected:
    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "the rule for a process running as root";
        // Leaves the machine store to name the UPS, as the fixture's constructor does for the
        // credentials setting.
        env.Set("DEVGATE_NUT", std::nullopt);
        const std::string decoy = store.File("my.cnf");
        testenv::WriteFile(decoy, "user = root\npassword = decoy\n");
        // The decoy has a mode that root's own credentials file may have, so its permissions are
        // not what keeps it from being used.
        chmod(decoy.c_str(), 0600);
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        ASSERT_EQ(
            machine.SetValue(kDevgateSettingsKey, kNutUpsValue,
                             platform::RegValue::Sz("127.0.0.1:" + std::to_string(server.Port()))),
            platform::RegResult::Ok);
        ASSERT_EQ(machine.SetValue(kDevgateSettingsKey, kNutCredentialsValue,
                                   platform::RegValue::Sz(decoy)),
                  platform::RegResult::Ok);
        root.File("nut-credentials", kGood, 0600);
    }

    // Mutes the beeper and waits until the command has arrived; what upsd received until then.
    std::vector<std::string> MuteAndListen() {
        EXPECT_EQ(generator.InitUPS(), RESULT_OK);
        EXPECT_TRUE(PollUntil([&] { return generator.IsDevicePresent(); }));
        generator.SetDataItem(AudibleAlarmControl, 1);
        EXPECT_TRUE(PollUntil([&] {
            const auto lines = server.Received();
            return std::find(lines.begin(), lines.end(), "INSTCMD scripted beeper.mute") !=
                   lines.end();
        }));
        return server.Received();
    }

    // A real listener run by the test itself. Who owns it, in the library's eyes, is decided by
    // the uid each test writes into the fake socket table for this port.
    testenv::ScriptedNutServer server{"scripted", {{"ups.status", "OL"}}, {"beeper.mute"}};
    FakeRoot root;
};

// Matches on the keyword alone, so a login with any user or password counts, the decoy's as well
// as root's own.
bool HasLogin(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("USERNAME") || line.starts_with("PASSWORD");
    });
}

// The mute command still has to arrive: an untrusted listener is spoken to, but without a login.
TEST_F(NutRootAttackTest, ALoopbackListenerOfAUserGetsNoCredentials) {
    root.Sockets({{false, kLoopback4, server.Port(), kUser}});
    EXPECT_FALSE(HasLogin(MuteAndListen()));
}

// Looks for both passwords, since finding pw1 alone would not rule out that the decoy was sent as
// well.
TEST_F(NutRootAttackTest, UpsdOfNutGetsRootsOwnCredentialsNotTheStoredFile) {
    root.Sockets({{false, kLoopback4, server.Port(), NutUser()}});
    const auto lines = MuteAndListen();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PASSWORD pw1"), lines.end());
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "PASSWORD decoy"), lines.end());
}

}  // namespace
}  // namespace devgate
