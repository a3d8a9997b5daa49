#pragma once
// NUT's own upsmon for one test, against a private upsd: its configuration and state in a folder
// of the test's, every NOTIFYFLAG set to IGNORE so that nothing is broadcast to terminals, and a
// SHUTDOWNCMD that only writes a file. upsmon keeps its pid file in a folder built into it
// (/run/nut), so it runs in a mount namespace of its own where /run is a folder the test names:
// the machine's /run/nut is never touched, and `upsmon -c fsd` finds the pid file the same way.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace testenv {

class NutUpsmon {
public:
    // system: "ups@host:port"; runRoot: the folder that stands for /run.
    NutUpsmon(const std::string& system, const std::string& user, const std::string& password,
              bool primary, const std::string& runRoot)
        : m_runRoot(runRoot) {
        std::filesystem::create_directories(m_runRoot + "/nut");
        std::string conf = "MONITOR " + system + " 1 " + user + " " + password +
                           (primary ? " primary\n" : " secondary\n");
        conf +=
            "MINSUPPLIES 1\nPOLLFREQ 1\nPOLLFREQALERT 1\nHOSTSYNC 15\nDEADTIME 15\n"
            "FINALDELAY 0\nRUN_AS_USER root\n";
        conf += "SHUTDOWNCMD \"/bin/sh -c 'echo ran > " + ShutdownFile() + "'\"\n";
        conf += "POWERDOWNFLAG " + dir.File("killpower") + "\n";
        for (const char* event : {"ONLINE", "ONBATT", "LOWBATT", "FSD", "COMMOK", "COMMBAD",
                                  "SHUTDOWN", "REPLBATT", "NOCOMM", "NOPARENT", "CAL"}) {
            conf += std::string("NOTIFYFLAG ") + event + " IGNORE\n";
        }
        WriteFile(dir.File("upsmon.conf"), conf);
        // -D keeps it in the foreground, its log on standard error; the second D logs each status
        // it reads and each event (FSD among them).
        m_process = std::make_unique<ChildProcess>(
            InNamespace("exec /lib/nut/upsmon -DD -u root > " + Log() + " 2>&1"),
            ProcessOptions{.ownProcessGroup = true});
    }

    // upsmon needs a mount namespace of its own, which a container may not grant.
    static bool CanRun() {
        return RunProcess({"unshare", "-m", "/bin/true"}).exitCode == 0 &&
               std::filesystem::exists("/lib/nut/upsmon");
    }

    std::string Log() const { return dir.File("upsmon.log"); }
    std::string LogText() const {
        std::ifstream in(Log());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool LoggedIn() const { return LogText().find("Logged into UPS") != std::string::npos; }
    std::string ShutdownFile() const { return dir.File("shutdown-ran"); }
    bool ShutdownRan() const { return std::filesystem::exists(ShutdownFile()); }
    // upsmon -c fsd: the running upsmon, as a primary, tells every computer to shut down.
    ProcessResult ForceShutdown() const {
        return RunProcess(InNamespace("exec /lib/nut/upsmon -c fsd"));
    }

    TempDir dir;

private:
    std::vector<std::string> InNamespace(const std::string& command) const {
        return {"unshare",
                "-m",
                "env",
                "NUT_CONFPATH=" + dir.Path().string(),
                "NUT_STATEPATH=" + dir.Path().string(),
                "NUT_ALTPIDPATH=" + dir.Path().string(),
                "/bin/sh",
                "-c",
                "mount --bind \"$0\" /run && " + command,
                m_runRoot};
    }

    std::string m_runRoot;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace testenv
