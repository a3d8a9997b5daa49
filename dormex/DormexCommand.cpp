#include "dormex/DormexCommand.h"

#include <strings.h>
#include <unistd.h>

namespace dormex {
namespace {

bool Is(const std::string& word, const char* wanted) {
    return strcasecmp(word.c_str(), wanted) == 0;
}

// The action the word asks for; false when it failed or only the usage text was printed.
bool Act(const std::vector<std::string>& args, const platform::PowerCapabilities& caps,
         platform::PowerInfo& power, const std::function<void(const std::string&)>& print) {
    if (!caps.systemS4) {
        print(kNoS4Text);
        return false;
    }
    if (args.size() < 2) {
        print(kUsageText);
        return false;
    }
    const std::string& word = args[1];
    if (Is(word, "query")) {
        print(caps.hibernationFilePresent ? kEnabledText : kDisabledText);
        return caps.hibernationFilePresent;
    }
    // A reserved file that is off (after a restart) is switched on again; one whose registration
    // is missing is registered.
    if (Is(word, "enable") && !caps.hibernationFileInUse) return power.ReserveHibernationFile();
    // Whatever of ours is left goes, reserved or only in part.
    if (Is(word, "disable") && caps.hibernationTracesLeft) return power.ReleaseHibernationFile();
    print(kUsageText);
    return false;
}

}  // namespace

int Run(const std::vector<std::string>& args, platform::PowerInfo& power,
        const std::function<void(const std::string&)>& print) {
    if (!power.SetSwapPrivilege(true)) return kExitPrivilegeFailed;
    const auto caps = power.ReadCapabilities();
    // The privilege goes again on every way out, the unreadable capabilities included: nothing
    // runs on with more rights than it uses.
    const bool result = caps && Act(args, *caps, power, print);
    if (!power.SetSwapPrivilege(false)) return kExitPrivilegeFailed;
    if (!caps) return kExitCapabilitiesUnreadable;
    return result ? kExitSuccess : kExitFailure;
}

void PrintLine(const std::string& message) {
    // One write per message; a failed write changes nothing of the outcome.
    const std::string line = message + "\n";
    (void)!write(STDOUT_FILENO, line.data(), line.size());
}

}  // namespace dormex
