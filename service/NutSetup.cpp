/*
 * Sets up NUT for one USB UPS in stages: check that NUT is unconfigured, scan for the UPS, compose
 * every file in memory, then write the files and run systemctl. The dry run leaves after
 * composing, so it prints the same list of files and unit steps that a real run works through.
 * Programs are started through RunProgram, and files are written through ConfigFolder. A failure
 * while writing or starting units stops the run and leaves the earlier steps in place.
 */
#include "service/NutSetup.h"

#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iomanip>
#include <ostream>
#include <set>
#include <sstream>
#include <vector>

#include "devgate/NutMapping.h"
#include "platform/SysRoot.h"
#include "platform/UniqueFd.h"
#include "service/ConfigFolder.h"
#include "service/NutSetupText.h"

namespace service {

namespace {

using namespace nutsetup;

// These names go into both upsd.users and the credentials files, so the two sides agree only while
// they share the constants.
constexpr const char* kServiceUser = "velunder-service";
constexpr const char* kWindowUser = "velunder-window";
constexpr const char* kSecondaryUser = "velunder-secondary";
constexpr const char* kServiceCredentials = "nut-service-credentials";
constexpr const char* kWindowCredentials = "nut-credentials";
constexpr int kOk = 0;
constexpr int kNothingDone = 1;

// The units of Debian's NUT: the enumerator makes a driver unit for each UPS of ups.conf.
const std::vector<std::vector<std::string>> kUnitSteps = {
    {"mask", "--now", "nut-monitor.service"},
    {"enable", "nut-driver-enumerator.path", "nut-driver-enumerator.service", "nut-server.service",
     "nut.target"},
    {"restart", "nut-driver-enumerator.service"},
    {"restart", "nut-driver.target", "nut-server.service"},
};

// One file to replace, held until all the texts are ready. folder is borrowed and must outlive the
// plan; groupName serves only the dry run's listing, while group is what gets applied.
struct PlannedFile {
    ConfigFolder* folder;
    std::string name;
    std::string text;
    gid_t group;
    mode_t mode;
    const char* groupName;
};

// Runs a program of the system (below the system root, so that tests bring their own) with a
// clean environment; its standard output in *output when asked for. The exit code, or -1.
int RunProgram(const std::vector<std::string>& args, std::string* output) {
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on standard
    // output stays open there.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    platform::UniqueFd readEnd(pipeFds[0]);
    platform::UniqueFd writeEnd(pipeFds[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output) posix_spawn_file_actions_adddup2(&actions, writeEnd.Get(), STDOUT_FILENO);
    std::vector<char*> argv;
    // The pointers lead into args, which must stay unchanged until the spawn.
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char lang[] = "LC_ALL=C";
    char* envp[] = {path, lang, nullptr};
    pid_t pid = -1;
    // posix_spawn does not search PATH, so the first argument must be a full path.
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or the read below would never see the end of the
    // output.
    writeEnd = platform::UniqueFd();
    if (started != 0) return -1;
    if (output) {
        char buffer[4096];
        // The output is drained before waitpid: a child that filled the pipe would otherwise block
        // while the parent waited for it. Zero bytes means that the child's side is closed.
        for (ssize_t n; (n = read(readEnd.Get(), buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            output->append(buffer, static_cast<std::size_t>(n));
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit code and gives -1, like one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives 32 hex digits from 16 random bytes, or an empty string when getrandom does not deliver all
// of them.
std::string RandomPassword() {
    unsigned char bytes[16];
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
    std::ostringstream hex;
    // The plus turns the byte into an int, so that it prints as a number and not as a character.
    // The width lasts for one output only and is set again for each byte: 10 becomes "0a".
    for (const unsigned char b : bytes) hex << std::hex << std::setw(2) << std::setfill('0') << +b;
    return hex.str();
}

std::optional<gid_t> GroupId(const char* name) {
    const struct group* found = getgrnam(name);
    // Callers must tell a missing group from gid 0, which is root's, hence the optional.
    if (!found) return std::nullopt;
    return found->gr_gid;
}

// The window's commands: those the mapping sends for the beeper and the self-test, no others.
std::vector<std::string> WindowRights() {
    std::vector<std::string> rights = {"actions = SET"};
    std::set<std::string> seen;
    for (const auto& command : devgate::Commands()) {
        // The set lets each command through once, even if several mapping entries use it.
        if (seen.insert(command.command).second) {
            rights.push_back(std::string("instcmds = ") + command.command);
        }
    }
    return rights;
}

// The service's: the primary's login, the UPS's delayed turn-off before a hibernation (and its
// cancelling) and the alarm's quiet hours.
std::vector<std::string> ServiceRights() {
    std::vector<std::string> rights = {"upsmon primary", "actions = SET",
                                       "instcmds = shutdown.return", "instcmds = shutdown.stop"};
    for (const auto& command : devgate::Commands()) {
        const std::string name = command.command;
        const std::string right = "instcmds = " + name;
        // Only beeper commands are taken from the mapping; the search of the list keeps a right
        // from being added twice.
        if (name.starts_with("beeper.") && std::ranges::find(rights, right) == rights.end()) {
            rights.push_back(right);
        }
    }
    return rights;
}

// Changes nothing and only explains. The rights named in the text mirror ServiceRights and
// WindowRights, so a change there needs one here.
void TellConfigured(const std::string& folder, const std::optional<std::string>& mode,
                    const std::vector<std::string>& sections, std::ostream& err) {
    err << "qel-ups-service: NUT is configured already, so nothing was changed.\n"
        << "Found in " << folder << ": nut.conf MODE=" << mode.value_or("(not set)")
        << "; ups.conf defines ";
    if (sections.empty()) err << "no UPS";
    for (std::size_t i = 0; i < sections.size(); ++i) err << (i ? ", " : "") << sections[i];
    err << ".\nTo let Velunder use it, add by hand:\n"
        << "- in upsd.users, a user for the service (upsmon primary, actions = SET, instcmds\n"
        << "  shutdown.return, shutdown.stop and beeper.*)\n"
        << "  and one for the window (actions = SET and the beeper.* and test.battery.start*\n"
        << "  instcmds), then reload upsd;\n"
        << "- the service's as \"user = NAME\" and \"password = SECRET\" lines in\n"
        << "  /etc/velunder/" << kServiceCredentials << " (root:root 0600), the window's in\n"
        << "  /etc/velunder/" << kWindowCredentials << " (root:sudo 0640);\n"
        << "- NUT's own upsmon protects this computer while it monitors the UPS; the service then\n"
        << "  leaves protection to it.\n";
}

// An empty name matches the first UPS. The result points into found, which must outlive it;
// nullptr means that nothing matched.
const ScannedUps* ChooseUps(const std::vector<ScannedUps>& found, const std::string& name) {
    for (const auto& ups : found) {
        if (name.empty() || ups.name == name) return &ups;
    }
    return nullptr;
}

void PrintModeAndOwner(const PlannedFile& file, std::ostream& out) {
    // Mode 0640 prints as "0640". The base is set back to decimal because it would stick to the
    // stream.
    out << "root:" << file.groupName << " " << std::oct << std::setw(4) << std::setfill('0')
        << file.mode << std::dec;
}

}  // namespace

int SetUpNut(const NutSetupOptions& options, std::ostream& out, std::ostream& err) {
    const std::string root = platform::SysRoot();
    // A dry run may go on without root, but it still ends below if NUT's files cannot be read.
    if (!options.dryRun && geteuid() != 0) {
        err << "qel-ups-service: setting up NUT needs root (or see what it would do with "
               "--dry-run).\n";
        return kNothingDone;
    }
    ConfigFolder nut(root + "/etc/nut");
    const auto nutConf = nut.IsOpen() ? nut.Read("nut.conf") : std::nullopt;
    const auto upsConf = nut.IsOpen() ? nut.Read("ups.conf") : std::nullopt;
    if (!nutConf || !upsConf) {
        err << "qel-ups-service: cannot read nut.conf and ups.conf in " << nut.Path()
            << " (a folder only root may change, read as root); is NUT installed (apt-get "
               "install nut-server nut-client)?\n";
        return kNothingDone;
    }
    const auto mode = NutMode(*nutConf);
    const auto sections = UpsSections(*upsConf);
    // A mode of nullopt also differs from "none", so a nut.conf whose mode could not be determined
    // is treated as configured and left alone.
    if (mode != "none" || !sections.empty()) {
        TellConfigured(nut.Path(), mode, sections, err);
        return kNothingDone;
    }
    // Both groups are looked up before anything is written, so a missing one stops the run with
    // the files untouched.
    const auto nutGroup = GroupId("nut");
    const auto sudoGroup = GroupId("sudo");
    if (!nutGroup || !sudoGroup) {
        err << "qel-ups-service: the groups nut and sudo must exist (nut-server makes nut).\n";
        return kNothingDone;
    }

    std::string scan;
    // The exit code is ignored; only the UPSes parsed from the output count.
    RunProgram({root + "/usr/bin/nut-scanner", "-q", "-U"}, &scan);
    const auto found = ParseScan(scan);
    const ScannedUps* ups = ChooseUps(found, options.upsName);
    if (!ups) {
        err << "qel-ups-service: nut-scanner -U found ";
        if (found.empty()) err << "no USB UPS; plug the UPS's USB cable in and try again.\n";
        for (std::size_t i = 0; i < found.size(); ++i) {
            err << (i ? ", " : "") << found[i].name << " (" << found[i].Option("product") << ")";
        }
        // With UPSes found, this point is reached only when a name was given, since an empty name
        // would have taken the first.
        if (!found.empty()) err << " but no " << options.upsName << ".\n";
        return kNothingDone;
    }

    // In a dry run the folder may be missing and stay closed, because only its path is printed.
    ConfigFolder velunder(root + "/etc/velunder", !options.dryRun);
    if (!options.dryRun && !velunder.IsOpen()) {
        err << "qel-ups-service: " << velunder.Path()
            << " cannot be made or is not root's alone.\n";
        return kNothingDone;
    }
    // Called once per user, so that each gets a password of its own; the dry run prints a
    // placeholder instead.
    const auto password = [&] { return options.dryRun ? "(random)" : RandomPassword(); };
    const std::string servicePassword = password();
    const std::string windowPassword = password();
    // Replace swaps whole files, so the present text is read and carried into the new one. The
    // passwords used here must be the same strings that go into the credentials files below.
    std::string users =
        Appended(nut.Read("upsd.users").value_or(""),
                 UserSection(kServiceUser, servicePassword, ServiceRights()) + "\n" +
                     UserSection(kWindowUser, windowPassword, WindowRights()));
    if (options.network) {
        users += "\n" + UserSection(kSecondaryUser, password(), {"upsmon secondary"});
    }
    // The list's order is the order of writing.
    std::vector<PlannedFile> files = {
        {&velunder, kServiceCredentials, CredentialsText(kServiceUser, servicePassword), 0, 0600,
         "root"},
        {&velunder, kWindowCredentials, CredentialsText(kWindowUser, windowPassword), *sudoGroup,
         0640, "sudo"},
        {&nut, "upsd.users", users, *nutGroup, 0640, "nut"},
    };
    if (options.network) {
        files.push_back(
            {&nut, "upsd.conf",
             Appended(nut.Read("upsd.conf").value_or(""), "LISTEN 0.0.0.0 3493\nLISTEN ::1 3493\n"),
             *nutGroup, 0640, "nut"});
    }
    // Last: until nut.conf names a mode, an interrupted run leaves NUT counted as unconfigured.
    files.push_back(
        {&nut, "ups.conf", Appended(*upsConf, UpsSection(*ups)), *nutGroup, 0640, "nut"});
    files.push_back({&nut, "nut.conf",
                     WithMode(*nutConf, options.network ? "netserver" : "standalone"), *nutGroup,
                     0640, "nut"});

    // Everything above has only read, scanned and composed for a dry run; returning here keeps it
    // from writing files or running systemctl.
    if (options.dryRun) {
        out << "NUT would be set up for " << ups->name << "; these files would be written:\n";
        for (const auto& file : files) {
            out << "\n==> " << file.folder->Path() << "/" << file.name << " (";
            PrintModeAndOwner(file, out);
            out << ")\n" << file.text;
        }
        out << "\nand then run:\n";
        for (const auto& step : kUnitSteps) {
            out << "systemctl";
            for (const auto& arg : step) out << " " << arg;
            out << "\n";
        }
        return kOk;
    }
    if (servicePassword.empty() || windowPassword.empty()) {
        err << "qel-ups-service: no random numbers for the passwords; nothing was changed.\n";
        return kNothingDone;
    }
    // Stops at the first failure without restoring the files already replaced.
    for (const auto& file : files) {
        if (!file.folder->Replace(file.name, file.text, file.group, file.mode)) {
            err << "qel-ups-service: cannot write " << file.folder->Path() << "/" << file.name
                << "; NUT is only partly set up.\n";
            return kNothingDone;
        }
        out << "wrote " << file.folder->Path() << "/" << file.name << "\n";
    }
    out << "NUT's own upsmon (nut-monitor.service) is masked: the Velunder service protects this "
           "computer.\n";
    // Order matters: NUT's upsmon is stopped and masked before the server starts, and the
    // enumerator runs again on the new ups.conf before the driver target is restarted.
    for (const auto& step : kUnitSteps) {
        std::vector<std::string> args = {root + "/usr/bin/systemctl"};
        args.insert(args.end(), step.begin(), step.end());
        // Both a non-zero exit code and the -1 of a failed start end the run here, with the files
        // already written.
        if (RunProgram(args, nullptr) != 0) {
            err << "qel-ups-service: systemctl " << step.front()
                << " failed; start NUT's driver and server by hand (upsdrvctl start; upsd).\n";
            return kNothingDone;
        }
    }
    out << "NUT serves " << ups->name << " on this computer.\n";
    // The password itself is not printed, only the place where root can look it up.
    if (options.network) {
        out << "Other computers log in to it as " << kSecondaryUser
            << " (upsmon secondary); its password is in upsd.users.\n";
    }
    return kOk;
}

}  // namespace service
