// upssim: sets and shows the variables of the simulated UPS that the Devgate library's sim
// backend follows, and shows or watches the UPS through the library as the program does, on
// either backend (a UPS run by NUT too).

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "devgate/Devgate.h"
#include "devgate/NutMapping.h"
#include "devgate/NutSettings.h"
#include "devgate/NutValue.h"
#include "devgate/SimDevice.h"
#include "tools/upssim/DeviceEditor.h"
#include "tools/upssim/PollPrinter.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// Used when UPSSIM_WATCH_MS gives no usable period; the help text states the same figure and has
// to change with it.
constexpr long kWatchPeriodMs = 3000;

void PrintVariables(std::ostream& out, std::span<const devgate::VariableDef> defs) {
    for (const auto& def : defs) {
        std::string name = def.name;
        // Names of up to 25 characters are padded to 26 columns; a longer one pushes its meaning
        // to the right but keeps one space, so 30 characters become 31.
        name.resize(std::max<std::size_t>(name.size() + 1, 26), ' ');
        out << "  " << name << def.meaning;
        if (def.kind == devgate::ValueKind::Choice) out << " [" << def.choices << "]";
        out << '\n';
    }
}

// The caller picks the stream: standard output when help was asked for, standard error when the
// command is missing. The device file path is worked out at the time of the call, so the text
// names the file that this environment leads to.
void PrintHelp(std::ostream& out) {
    out << "Usage: upssim COMMAND [ARGUMENTS]\n"
           "Sets and shows the simulated UPS that Velunder sees through the Devgate library.\n"
           "\n"
           "Commands:\n"
           "  set VAR VALUE [VAR VALUE...]  change variables (all or none)\n"
           "  unset VAR [VAR...]            remove variables (battery.charge: battery "
           "disconnected)\n"
           "  unplug                        the UPS is gone (sim.link: unplugged)\n"
           "  plug                          the UPS is back\n"
           "  show                          one poll through the library: events, snapshot, data "
           "items\n"
           "  watch                         the same every 3 seconds, until interrupted\n"
           "  selftest                      start a self-test through the library, as the "
           "self-test\n"
           "                                page does; the UPS ends it on its own\n"
           "\n"
           "The device file holds one \"variable: value\" per line (NUT's dummy-ups form, \"#\"\n"
           "comments). It is DEVGATE_SIM_FILE when that is set; otherwise\n"
           "$XDG_RUNTIME_DIR/velunder/ups.dev, else $XDG_STATE_HOME/velunder/ups.dev, else\n"
           "~/.local/state/velunder/ups.dev. Now: "
        << devgate::SimConfig::FromEnvironment().path
        << "\n"
           "Without that file the library simulates a healthy built-in UPS; set, unset, unplug\n"
           "and plug start a missing file from that UPS. A DEVGATE_SIM_FILE naming no file means\n"
           "no UPS at all. show is a fresh look, so it has no events to report; watch reports\n"
           "the events of each change once. The simulated UPS keeps a running self-test in the\n"
           "file (sim.selftest.started), and whichever process looks at it once the test is due\n"
           "ends it, with ups.test.result \"Done and passed\" (or \"Done and error\" with\n"
           "sim.selftest.result failed).\n"
           "\n"
           "Variables:\n";
    PrintVariables(out, devgate::NutVariables());
    PrintVariables(out, devgate::SimVariables());
    out << "\n"
           "Environment: DEVGATE_SIM_FILE, DEVGATE_SIM_SELFTEST_MS (length of a self-test, 5000),\n"
           "UPSSIM_WATCH_MS (watch period, 3000). With DEVGATE_BACKEND=nut (or the stored\n"
           "setting) show and watch look at the UPS upsd serves: DEVGATE_NUT=ups@host:port,\n"
           "localhost:3493 and its first UPS by default; set, unset, plug and unplug then refuse.\n"
           "Exit status: 0 done, 1 the file could not be changed, the UPS not reached or the\n"
           "self-test refused, 2 bad input.\n";
}

// Hands the code back so that a caller can report and return in one statement. Messages go to
// standard error, which keeps the output of show and watch free of them.
int Fail(const std::string& message, int code) {
    std::cerr << "upssim: " << message << '\n';
    return code;
}

// Maps the editor's convention, where an empty text means success, to an exit status.
int Edited(const std::string& error) { return error.empty() ? kExitOk : Fail(error, kExitFailed); }

// Reports its own failure, so a caller that gets false returns kExitFailed without a second
// message.
bool Init(CEventGenerator& generator) {
    const ErrCode result = generator.InitUPS();
    if (result == RESULT_OK) return true;
    Fail("the UPS library did not start (result " + std::to_string(result) +
             "); is DEVGATE_BACKEND right?",
         kExitFailed);
    return false;
}

// The NUT backend answers from a worker that has only just started: a look waits for its first
// connection (at most the time-out of one), so that it shows the UPS rather than nothing yet.
void AwaitFirstAnswer(CEventGenerator& generator) {
    if (devgate::BackendName() != "nut") return;
    // The steady clock keeps the wait at three seconds even if the system time is set meanwhile.
    // Running out of time is not an error: the caller goes on and looks at whatever the library
    // has by then.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!generator.IsDevicePresent() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A UPS that is not there is a result, not a failure: the poll prints that it is not present and
// the exit status stays 0. Only a library that does not start gives 1.
int Show() {
    CEventGenerator generator;
    if (!Init(generator)) return kExitFailed;
    AwaitFirstAnswer(generator);
    upssim::PrintPoll(generator, std::cout);
    return kExitOk;
}

// Pressed and released like the self-test page's button; a UPS that is on battery, has no
// battery or is testing already refuses.
int SelfTest() {
    CEventGenerator generator;
    if (!Init(generator)) return kExitFailed;
    AwaitFirstAnswer(generator);
    // The press and the release are two writes, and the result of the release alone decides the
    // exit status.
    generator.SetDataItem(SelfTestTrigger, 1);
    const ErrCode result = generator.SetDataItem(SelfTestTrigger, 0);
    if (result == RESULT_OK) return kExitOk;
    return Fail("the UPS did not start a self-test (result " + std::to_string(result) +
                    "): none while one runs, on battery or without a battery",
                kExitFailed);
}

long WatchPeriodMs() {
    const char* text = std::getenv("UPSSIM_WATCH_MS");
    const auto ms = text ? devgate::ParseNumber(text) : std::nullopt;
    // Accepts 1 to 3600000 ms, which is one hour. An unset variable, text that is not a number, or
    // a value outside that range such as 0 falls back to 3000.
    return ms && *ms >= 1 && *ms <= 3600000 ? static_cast<long>(*ms) : kWatchPeriodMs;
}

// Polls until SIGINT or SIGTERM, which are taken as a request to stop, not as a failure.
int Watch() {
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    // Blocked before the library starts, because a new thread inherits the signal mask of the one
    // that creates it; a worker with the signals unblocked could take one with its default action
    // and end the process. A blocked signal stays pending until sigtimedwait collects it, so a
    // poll being printed is finished first.
    sigprocmask(SIG_BLOCK, &stop, nullptr);

    CEventGenerator generator;
    if (!Init(generator)) return kExitFailed;
    AwaitFirstAnswer(generator);
    const long period = WatchPeriodMs();
    // Split into seconds and nanoseconds, as the nanosecond part must stay below one second: 1500
    // ms becomes 1 s and 500000000 ns.
    const timespec wait{period / 1000, (period % 1000) * 1000000};
    // The first poll comes at once, and the wait follows each poll. The period is therefore the
    // pause between polls, with the time a poll takes added to it.
    for (unsigned poll = 1;; ++poll) {
        std::cout << "--- poll " << poll << '\n';
        upssim::PrintPoll(generator, std::cout);
        std::cout << std::endl;  // a blank line ends each poll, for readers of a pipe too
        int signal;
        do {
            // Doubles as the sleep between polls. It returns the signal's number when a stop is
            // requested and -1 when the time runs out; an interruption by some other signal starts
            // the full wait again instead of causing an early poll.
            signal = sigtimedwait(&stop, nullptr, &wait);
        } while (signal < 0 && errno == EINTR);
        if (signal > 0) return kExitOk;
    }
}

}  // namespace

// Handles help first, so that it works with either backend, then refuses edits on the wrong
// backend, then runs the one command that matches. Bad input returns 2 before anything is written;
// failures while doing the work return 1.
int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintHelp(std::cerr);
        return kExitUsage;
    }
    // The check above guarantees at least one argument, which both this and the range of the
    // remaining ones rely on.
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    const devgate::SimConfig config = devgate::SimConfig::FromEnvironment();
    const std::string& path = config.path;

    if (command == "--help" || command == "-h" || command == "help") {
        PrintHelp(std::cout);
        return kExitOk;
    }
    const bool edits =
        command == "set" || command == "unset" || command == "plug" || command == "unplug";
    // Tested before the arguments, so an edit on another backend is refused even when it is well
    // formed, and no file is changed that the library would not be reading.
    if (edits && devgate::BackendName() != "sim") {
        return Fail(command + " changes the simulated UPS, but the UPS library is set to the " +
                        devgate::BackendName() + " backend (DEVGATE_BACKEND=sim to edit it)",
                    kExitUsage);
    }
    if (command == "set") {
        // An even count also keeps the i + 1 in the loop below within the list.
        if (rest.empty() || rest.size() % 2 != 0) {
            return Fail("set takes pairs: upssim set VAR VALUE [VAR VALUE...]", kExitUsage);
        }
        std::vector<upssim::Assignment> assignments;
        for (std::size_t i = 0; i < rest.size(); i += 2)
            assignments.emplace_back(rest[i], rest[i + 1]);
        // All pairs are checked before the first is written, which is what makes set all or none:
        // with one good and one bad pair the file is not touched.
        if (auto why = upssim::CheckAssignments(assignments); !why.empty())
            return Fail(why, kExitUsage);
        return Edited(upssim::SetVariables(path, assignments));
    }
    if (command == "unset") {
        if (rest.empty())
            return Fail("unset takes variables: upssim unset VAR [VAR...]", kExitUsage);
        if (auto why = upssim::CheckNames(rest); !why.empty()) return Fail(why, kExitUsage);
        return Edited(upssim::UnsetVariables(path, rest));
    }
    // The remaining commands take no arguments. One that is given some, such as show now, matches
    // none of the lines below and ends at the final message with status 2.
    const bool noArguments = rest.empty();
    if (command == "unplug" && noArguments) return Edited(upssim::Unplug(path));
    if (command == "plug" && noArguments) return Edited(upssim::Plug(path));
    if (command == "show" && noArguments) return Show();
    if (command == "watch" && noArguments) return Watch();
    if (command == "selftest" && noArguments) {
        // Without a file the test would run on this process's own built-in UPS and end with
        // it; in the file every process sees it, and any of them ends it.
        const bool builtIn = devgate::BackendName() == "sim" && !config.pathGiven;
        // A path given through the environment is left alone even if it names no file, since that
        // stands for having no UPS. Only the default path gets a file made for it.
        if (builtIn) {
            if (auto error = upssim::CreateIfMissing(path); !error.empty()) {
                return Fail(error, kExitFailed);
            }
        }
        return SelfTest();
    }
    return Fail("unknown command or arguments: " + command + " (upssim --help)", kExitUsage);
}
