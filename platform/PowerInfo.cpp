#include "platform/PowerInfo.h"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

namespace platform {
namespace {

// Asked on the user-interface thread at every poll: never wait long for the bus.
constexpr std::uint64_t kBusTimeoutUsec = 500 * 1000;

// logind's answer to CanHibernate, or nothing when logind cannot be asked.
std::optional<std::string> AskLogind() {
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) return std::nullopt;
    sd_bus_set_method_call_timeout(bus, kBusTimeoutUsec);
    std::optional<std::string> answer;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    const char* text = nullptr;
    if (sd_bus_call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1",
                           "org.freedesktop.login1.Manager", "CanHibernate", &error, &reply,
                           "") >= 0 &&
        sd_bus_message_read(reply, "s", &text) >= 0) {
        answer = text;
    }
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return answer;
}

std::optional<std::string> ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

}  // namespace

PowerInfo& PowerInfo::Get() {
    static SystemPowerInfo system;
    return InstalledOr(system);
}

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
