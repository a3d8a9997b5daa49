// qel-ups-service [--dry-run] | --status | --power-down-flag: the UPS service, run as root by
// systemd (or by hand).
// qel-ups-service --setup-nut [--network] [--dry-run] [UPS-NAME]: NUT set up for a USB UPS.

#include <signal.h>
#include <systemd/sd-daemon.h>

#include <iostream>
#include <string>

#include "core/SettingsKeys.h"
#include "devgate/BackendFactory.h"
#include "devgate/NutSettings.h"
#include "platform/ServiceManager.h"
#include "records/EventLogStore.h"
#include "service/FileClock.h"
#include "service/Journal.h"
#include "service/NutSetup.h"
#include "service/PidFile.h"
#include "service/PowerDownFlag.h"
#include "service/ServiceLoop.h"
#include "service/Status.h"

namespace {

// The pid file's name is derived from this text, both in Serve and for --status. The two must
// agree, or the status would look at the wrong file.
constexpr const char* kServiceName = "QEL UPS Service";
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

constexpr const char* kUsage =
    "usage: qel-ups-service [--dry-run]   watch the UPS, write the event log, protect the "
    "computer\n"
    "       qel-ups-service --status      print what the service sees and would do now\n"
    "       qel-ups-service --power-down-flag\n"
    "                                     after the service stopped: make NUT's power-down flag\n"
    "                                     if the service requested it and the system goes down\n"
    "       qel-ups-service --setup-nut [--network] [--dry-run] [UPS-NAME]\n"
    "                                     set up an unconfigured NUT for a USB UPS\n"
    "--dry-run records every protective action in the journal and the state file instead of\n"
    "doing it; with --setup-nut it prints the files it would write.\n"
    "--network lets other computers join the UPS as NUT secondaries.\n";

// The pause between polls waits for these signals, so that a stop is seen at once.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// Runs the service until a stop signal: block the signals, take the pid file, make the backend,
// build the loop, join NUT if configured, then poll and pause in turn. A failure before the loop
// is journaled and returns kExitFailed, so systemd is not told READY for a service that cannot
// work.
int Serve(const service::ServiceOptions& options) {
    using namespace service;
    // Blocked before the library starts any thread, so that only the pause ever takes them.
    const sigset_t stopSignals = StopSignals();
    // Threads inherit the mask of the one that starts them. A signal that arrives during a poll
    // stays pending, so the poll finishes and the next pause ends at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::string why;
    // Taken before the backend is made, so a start that cannot get the pid file ends without
    // touching the UPS. The object stays in scope until Serve returns.
    const auto pidFile = PidFile::Take(
        options.runFolder, platform::ServiceManager::UnitBaseName(kServiceName) + ".pid", &why);
    if (!pidFile) {
        journal::Log(journal::Error, "cannot start: " + why);
        return kExitFailed;
    }
    ErrCode error = RESULT_OK;
    auto backend = devgate::MakeBackend(&error);
    if (!backend) {
        journal::Log(journal::Error, "cannot start: the configured UPS backend names no UPS (" +
                                         std::to_string(error) + ")");
        return kExitFailed;
    }
    // The event log tells whether an earlier run left a problem open, and the loop starts with
    // that knowledge.
    ServiceLoop loop(std::move(backend), options,
                     EventLogStore(settings::kEventloggingKey).IsProblemOpen());
    // The shutdown protocol belongs to NUT, so with another backend, or without NUT settings, the
    // loop runs without joining it.
    if (devgate::BackendName() == "nut") {
        if (const auto nut = devgate::NutSettingsFromEnvironment()) {
            loop.JoinNut(*nut, NutRoleFor(nut->target));
        }
    }
    journal::Log(journal::Notice,
                 options.dryRun ? "started in a dry run: nothing protective is done" : "started");
    for (bool first = true;; first = false) {
        // The loop itself names the pause before the next poll, so the interval may differ from
        // one round to the next.
        const std::chrono::seconds pause = loop.Poll();
        // systemd counts the service as started once it has looked at the UPS for the first time.
        if (first) sd_notify(0, "READY=1");
        const timespec wait{static_cast<time_t>(pause.count()), 0};
        // A stop signal gives its positive number and ends the loop. A timeout or an interruption
        // gives -1, which simply leads to the next poll.
        if (sigtimedwait(&stopSignals, nullptr, &wait) > 0) break;
    }
    sd_notify(0, "STOPPING=1");
    journal::Log(journal::Notice, "stopped");
    return kExitOk;
}

}  // namespace

// Reads all arguments first and then picks one mode. Setup comes before status, status before the
// power-down flag, and serving is what remains: --status with --power-down-flag prints the status.
int main(int argc, char** argv) {
    bool dryRun = false;
    bool status = false;
    bool powerDownFlag = false;
    bool setupNut = false;
    service::NutSetupOptions nutSetup;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dry-run") {
            dryRun = true;
        } else if (arg == "--status") {
            status = true;
        } else if (arg == "--power-down-flag") {
            powerDownFlag = true;
        } else if (arg == "--setup-nut") {
            setupNut = true;
        } else if (arg == "--network") {
            nutSetup.network = true;
        } else if (!arg.starts_with('-') && nutSetup.upsName.empty()) {
            // The first bare word is taken as the UPS name. A second one fails the test above and
            // ends as an unknown argument.
            nutSetup.upsName = arg;
        } else if (arg == "--help") {
            // Acts as soon as it is reached, so an unknown argument before it still ends in a
            // usage error.
            std::cout << kUsage;
            return kExitOk;
        } else {
            std::cerr << "qel-ups-service: unknown argument " << arg << "\n" << kUsage;
            return kExitUsage;
        }
    }
    // Checked after the loop because the arguments may come in any order, with --setup-nut last.
    if (!setupNut && (nutSetup.network || !nutSetup.upsName.empty())) {
        std::cerr << "qel-ups-service: --network and a UPS name go with --setup-nut\n" << kUsage;
        return kExitUsage;
    }
    if (setupNut) {
        // --dry-run is shared by two modes, so it is handed over only once setup is known to be
        // wanted.
        nutSetup.dryRun = dryRun;
        return service::SetUpNut(nutSetup, std::cout, std::cerr);
    }
    // Installed before the remaining modes run, so that status and service both go by the same
    // clock.
    service::FileClock::InstallFromEnvironment();
    const std::string runFolder = platform::ServiceManager::RunDir();
    if (status) {
        const std::string pidFile =
            runFolder + "/" + platform::ServiceManager::UnitBaseName(kServiceName) + ".pid";
        return service::PrintStatus(pidFile, std::cout);
    }
    // Gets the same run folder as Serve, since this step runs as a separate process after the
    // service has stopped.
    if (powerDownFlag) return service::powerdown::RunStopStep(runFolder);
    return Serve({dryRun, runFolder});
}
