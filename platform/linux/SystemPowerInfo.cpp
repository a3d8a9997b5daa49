// The machine's power capabilities as logind and the kernel's sysfs tell them.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/PowerInfo.h"
#include "platform/linux/SystemBus.h"

namespace platform {
namespace {

// logind's answer to CanHibernate, or nothing when logind cannot be asked.
std::optional<std::string> AskLogind() {
    return SystemBus().Call("org.freedesktop.login1", "/org/freedesktop/login1",
                            "org.freedesktop.login1.Manager", "CanHibernate", "s");
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

}  // namespace

SystemPowerInfo::SystemPowerInfo(std::string sysRoot, bool askLogind)
    : m_sysRoot(std::move(sysRoot)), m_askLogind(askLogind) {}

bool SystemPowerInfo::IsHibernationAllowed() {
    if (m_askLogind) {
        if (const auto answer = AskLogind()) return *answer == "yes" || *answer == "challenge";
    }
    return KernelCanHibernate();
}

bool SystemPowerInfo::KernelCanHibernate() const {
    const auto states = ReadFirstLine(m_sysRoot + "/sys/power/state");
    if (!states) return false;
    std::istringstream words(*states);
    bool offersDisk = false;
    for (std::string word; words >> word;) offersDisk = offersDisk || word == "disk";
    if (!offersDisk) return false;
    // Without a resume device the image could be written but never read back.
    const auto resume = ReadFirstLine(m_sysRoot + "/sys/power/resume");
    return resume && !resume->empty() && *resume != "0:0";
}

}  // namespace platform
