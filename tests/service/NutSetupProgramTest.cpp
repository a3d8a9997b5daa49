// qel-ups-service --setup-nut on a system root of its own: NUT's configuration folder as Debian's
// package leaves it, a stand-in nut-scanner that prints what a real one prints for two USB UPSes
// and a stand-in systemctl that writes down how it was called. Root only: the files it writes
// belong to the groups nut and sudo.

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace fs = std::filesystem;

namespace {

// nut-scanner -q -U's output: the ups.conf form.
constexpr const char* kScan =
    "[nutdev1]\n"
    "\tdriver = \"usbhid-ups\"\n\tport = \"auto\"\n\tvendorid = \"051D\"\n"
    "\tproductid = \"0002\"\n\tproduct = \"Back-UPS ES 700G\"\n\tserial = \"3B88910X16463\"\n"
    "\tvendor = \"APC\"\n\tbus = \"002\"\n\tdevice = \"003\"\n\tbusport = \"005\"\n"
    "[nutdev2]\n"
    "\tdriver = \"usbhid-ups\"\n\tport = \"auto\"\n\tvendorid = \"0463\"\n"
    "\tproductid = \"FFFF\"\n\tproduct = \"5E\"\n\tvendor = \"EATON\"\n\tbus = \"001\"\n";

// What remains of the scan's nutdev1: the driver, the port and the ids that recognise the device.
// Vendor and product are joined into desc, and bus, device and busport are dropped, as they
// describe where the UPS is plugged in.
constexpr const char* kFirstSection =
    "[nutdev1]\n\tdriver = \"usbhid-ups\"\n\tport = \"auto\"\n\tvendorid = \"051D\"\n"
    "\tproductid = \"0002\"\n\tserial = \"3B88910X16463\"\n\tdesc = \"APC Back-UPS ES 700G\"\n";
// The scan shows no serial for nutdev2, so the section has no serial line rather than an empty
// one.
constexpr const char* kSecondSection =
    "[nutdev2]\n\tdriver = \"usbhid-ups\"\n\tport = \"auto\"\n\tvendorid = \"0463\"\n"
    "\tproductid = \"FFFF\"\n\tdesc = \"EATON 5E\"\n";

constexpr const char* kUnits =
    "mask --now nut-monitor.service\n"
    "enable nut-driver-enumerator.path nut-driver-enumerator.service nut-server.service "
    "nut.target\n"
    "restart nut-driver-enumerator.service\n"
    "restart nut-driver.target nut-server.service\n";

// Every path below the root with its type, owner, group, mode and contents (or link target).
using Tree = std::map<std::string, std::string>;

// Two snapshots are equal when no entry was added, removed, relinked or altered in owner, mode or
// contents. The root folder itself and timestamps are not recorded, and paths are relative so that
// the keys do not depend on the temporary folder.
Tree Snapshot(const fs::path& root) {
    Tree tree;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        // lstat describes a link itself; stat would report the owner and mode of its target and
        // hide that a file had become a link.
        lstat(entry.path().c_str(), &st);
        std::string text = std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " +
                           std::to_string(st.st_mode) + " ";
        // Must be asked before is_regular_file, which follows links and would record a link to a
        // file as that file's contents.
        if (entry.is_symlink()) {
            text += "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            text += testenv::ReadFile(entry.path()).value_or("?");
        }
        tree[fs::relative(entry.path(), root).string()] = text;
    }
    return tree;
}

// Gives, for example, "0:nut 0640": the owner as a number, the group by name since its number
// differs between systems. The mask 07777 drops the file type, so 0100640 prints as 0640. A path
// that does not exist gives "missing", which fails a comparison with readable text.
std::string OwnerAndMode(const fs::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    const struct group* group = getgrgid(st.st_gid);
    char mode[8];
    snprintf(mode, sizeof mode, "%04o", st.st_mode & 07777);
    return std::to_string(st.st_uid) + ":" + (group ? group->gr_name : "?") + " " + mode;
}

// Finds a password of exactly 32 lower-case hex digits that ends its line. Anything else gives an
// empty string, which ExpectSetUp turns into a failure.
std::string PasswordIn(const std::string& credentials) {
    std::smatch match;
    return std::regex_search(credentials, match, std::regex("password = ([0-9a-f]{32})\n"))
               ? match[1].str()
               : "";
}

// Runs the real service program as a child on a root built by SetUp; the program finds that root
// through VELUNDER_SYSROOT. The members are public because the prepare functions of UnchangedCase
// change the fixture from outside.
class NutSetupProgramTest : public ::testing::Test {
public:
    // Also called in the middle of a test to start afresh, so it must build all it needs itself.
    // It expects the root to be gone by then: copy_file fails on a file that already exists.
    void SetUp() override {
        if (geteuid() != 0 || !getgrnam("nut") || !getgrnam("sudo")) {
            GTEST_SKIP() << "needs root and the groups nut and sudo";
        }
        fs::create_directories(nut);
        fs::create_directories(root / "usr/bin");
        // Debian's files as its package installs them, else their meaningful lines.
        if (fs::exists("/etc/nut/nut.conf") && fs::exists("/etc/nut/ups.conf")) {
            for (const char* name : {"nut.conf", "ups.conf", "upsd.conf", "upsd.users"}) {
                fs::copy_file(fs::path("/etc/nut") / name, nut / name);
            }
        } else {
            Write(nut / "nut.conf", "# example nut.conf\nMODE=none\n");
            Write(nut / "ups.conf", "# example ups.conf\nmaxretry = 3\n");
            Write(nut / "upsd.conf", "# example upsd.conf\n");
            Write(nut / "upsd.users", "# example upsd.users\n");
        }
        // Owner and mode are set by hand because neither a copy nor a fresh file is sure to have
        // them. The texts are kept as the set-up will find them, and ExpectSetUp builds what it
        // expects from these, whichever files the computer had.
        for (const char* name : {"nut.conf", "ups.conf", "upsd.conf", "upsd.users"}) {
            chown((nut / name).c_str(), 0, getgrnam("nut")->gr_gid);
            chmod((nut / name).c_str(), 0640);
            original[name] = testenv::ReadFile(nut / name).value_or("");
        }
        Scanner(kScan);
        // The log lies beside the root, not in it, so a call does not show in a snapshot of the
        // root but does in one of the whole temporary folder.
        Program("systemctl", "echo \"$*\" >> '" + dir.File("systemctl") + "'\n");
        env.Set("VELUNDER_SYSROOT", root.string());
    }

    // Replaces what the file held. The stream is a temporary, closed at the end of the statement,
    // so a script is complete on disk before it is run.
    static void Write(const fs::path& path, const std::string& text) {
        std::ofstream(path) << text;
    }
    void Program(const std::string& name, const std::string& body) {
        Write(root / "usr/bin" / name, "#!/bin/sh\n" + body);
        chmod((root / "usr/bin" / name).c_str(), 0755);
    }
    // Prints the text only for exactly the options -q -U; with others the script prints nothing
    // and exits with 1. Calling it again replaces what the scanner finds, and an empty text stands
    // for no UPS.
    void Scanner(const std::string& output) {
        Write(dir.Path() / "scan", output);
        Program("nut-scanner", "[ \"$*\" = '-q -U' ] && cat '" + dir.File("scan") + "'\n");
    }
    // The given arguments follow --setup-nut in their order.
    testenv::ProcessResult Setup(std::vector<std::string> args) {
        args.insert(args.begin(), {QEL_UPS_SERVICE_PATH, "--setup-nut"});
        return testenv::RunProcess(args);
    }
    std::string Read(const fs::path& path) { return testenv::ReadFile(path).value_or("missing"); }
    // No log file means that systemctl was not called, hence the empty text here where Read would
    // say "missing".
    std::string Calls() { return testenv::ReadFile(dir.File("systemctl")).value_or(""); }

    // What the set-up must write for a UPS section; the passwords are taken from the credentials.
    void ExpectSetUp(const std::string& section, bool network) {
        const std::string service = Read(velunder / "nut-service-credentials");
        const std::string window = Read(velunder / "nut-credentials");
        const std::string servicePassword = PasswordIn(service);
        const std::string windowPassword = PasswordIn(window);
        // A failed ASSERT leaves this helper only; the calling test goes on to its next line.
        ASSERT_FALSE(servicePassword.empty()) << service;
        ASSERT_FALSE(windowPassword.empty()) << window;
        EXPECT_NE(servicePassword, windowPassword);
        EXPECT_EQ(service, "user = velunder-service\npassword = " + servicePassword + "\n");
        EXPECT_EQ(window, "user = velunder-window\npassword = " + windowPassword + "\n");
        EXPECT_EQ(OwnerAndMode(velunder), "0:root 0755");
        EXPECT_EQ(OwnerAndMode(velunder / "nut-service-credentials"), "0:root 0600");
        EXPECT_EQ(OwnerAndMode(velunder / "nut-credentials"), "0:sudo 0640");

        std::string mode = original["nut.conf"];
        // The 9 is the length of MODE=none. That text must be in the original file: replace throws
        // std::out_of_range when find has found nothing.
        mode.replace(mode.find("MODE=none"), 9, network ? "MODE=netserver" : "MODE=standalone");
        EXPECT_EQ(Read(nut / "nut.conf"), mode);
        EXPECT_EQ(Read(nut / "ups.conf"), original["ups.conf"] + "\n" + section);
        // The service's user has the primary role and the shutdown commands. The window's user has
        // neither, but may start battery tests; both may set variables and switch the beeper.
        std::string users = original["upsd.users"] +
                            "\n[velunder-service]\n\tpassword = " + servicePassword +
                            "\n\tupsmon primary\n\tactions = SET\n\tinstcmds = shutdown.return\n"
                            "\tinstcmds = shutdown.stop\n\tinstcmds = beeper.disable\n"
                            "\tinstcmds = beeper.mute\n\tinstcmds = beeper.enable\n"
                            "\n[velunder-window]\n\tpassword = " +
                            windowPassword +
                            "\n\tactions = SET\n\tinstcmds = beeper.disable\n"
                            "\tinstcmds = beeper.mute\n\tinstcmds = beeper.enable\n"
                            "\tinstcmds = test.battery.start.quick\n"
                            "\tinstcmds = test.battery.start\n";
        const std::string written = Read(nut / "upsd.users");
        if (network) {
            std::smatch match;
            // This password is in neither credentials file, so it is taken from the written text.
            // The comparison of the whole file below still proves where the section stands and
            // that nothing follows it.
            ASSERT_TRUE(std::regex_search(
                written, match,
                std::regex("\n\\[velunder-secondary\\]\n\tpassword = ([0-9a-f]{32})\n")));
            users += match[0].str().substr(0, match[0].length()) + "\tupsmon secondary\n";
        }
        EXPECT_EQ(written, users);
        // Without the network upsd.conf must stay as it was. With it, IPv4 listens on all
        // addresses and IPv6 on loopback alone.
        EXPECT_EQ(Read(nut / "upsd.conf"),
                  network ? original["upsd.conf"] + "\nLISTEN 0.0.0.0 3493\nLISTEN ::1 3493\n"
                          : original["upsd.conf"]);
        // A file rewritten by root could end up with root's group, and upsd, running in the group
        // nut, could then not read its configuration.
        for (const char* name : {"nut.conf", "ups.conf", "upsd.conf", "upsd.users"}) {
            EXPECT_EQ(OwnerAndMode(nut / name), "0:nut 0640") << name;
        }
        EXPECT_EQ(Calls(), kUnits);
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
    // Members are initialised in the order of declaration, so dir must stay above root, and root
    // above nut and velunder.
    fs::path root = dir.Path() / "root";
    fs::path nut = root / "etc/nut";
    fs::path velunder = root / "etc/velunder";
    std::map<std::string, std::string> original;
};

TEST_F(NutSetupProgramTest, AnUnconfiguredNutServesTheFirstUpsFound) {
    const auto result = Setup({});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ExpectSetUp(kFirstSection, false);
    EXPECT_NE(result.out.find("nut-monitor.service) is masked"), std::string::npos) << result.out;
}

TEST_F(NutSetupProgramTest, TheNamedUpsAndTheNetwork) {
    const auto result = Setup({"--network", "nutdev2"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    ExpectSetUp(kSecondSection, true);
    EXPECT_NE(result.out.find("as velunder-secondary"), std::string::npos) << result.out;
}

// The log is outside the snapshot of the root, so the absence of systemctl calls needs its own
// check. No UPS is named, so the printed section is the first one's.
TEST_F(NutSetupProgramTest, ADryRunPrintsTheFilesAndChangesNothing) {
    const Tree before = Snapshot(root);
    const auto result = Setup({"--dry-run", "--network"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Snapshot(root), before);
    EXPECT_EQ(Calls(), "");
    for (const std::string& expected :
         {"==> " + (nut / "ups.conf").string() + " (root:nut 0640)", std::string(kFirstSection),
          "==> " + (velunder / "nut-credentials").string() + " (root:sudo 0640)",
          std::string("MODE=netserver\n"), std::string("LISTEN 0.0.0.0 3493\n"),
          std::string("systemctl mask --now nut-monitor.service\n")}) {
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
    }
}

// One reason to refuse: prepare brings the fixture into that state, args go to the set-up, and
// message is a part of the expected error output.
struct UnchangedCase {
    const char* what;
    std::function<void(NutSetupProgramTest&)> prepare;
    std::vector<std::string> args;
    const char* message;
};

TEST_F(NutSetupProgramTest, AConfiguredNutOrAMissingUpsChangesNothing) {
    const UnchangedCase cases[] = {
        {"a mode chosen",
         [](auto& t) { Write(t.nut / "nut.conf", "MODE=netclient\n"); },
         {},
         "configured already"},
        {"a UPS defined while the mode is none",
         [](auto& t) {
             // nut.conf still says MODE=none here, so the section alone must stop the set-up.
             Write(t.nut / "ups.conf", t.original["ups.conf"] + "[myups]\n\tdriver = dummy-ups\n");
         },
         {},
         "ups.conf defines myups"},
        {"no UPS on USB", [](auto& t) { t.Scanner(""); }, {}, "found no USB UPS"},
        {"a name not found", [](auto&) {}, {"nutdev9"}, "but no nutdev9"},
        {"ups.conf a link",
         [](auto& t) {
             // The same text stays readable through the link, so the refusal is due to the link
             // and not to the contents.
             fs::rename(t.nut / "ups.conf", t.dir.Path() / "elsewhere");
             fs::create_symlink(t.dir.Path() / "elsewhere", t.nut / "ups.conf");
         },
         {},
         "cannot read nut.conf and ups.conf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*this);
        // Taken after prepare, and of the whole temporary folder, so that it also covers the
        // systemctl log and the file that the link points to.
        const Tree before = Snapshot(dir.Path());
        const auto result = Setup(c.args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(Snapshot(dir.Path()), before);
        // Clears the state of this case; SetUp then puts back the files, the original texts and
        // the scanner's two UPSes for the next one.
        fs::remove_all(root);
        SetUp();
    }
}

}  // namespace
