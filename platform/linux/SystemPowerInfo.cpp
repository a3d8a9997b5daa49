#include <fstream>
#include <sstream>
#include <utility>

#include "platform/PowerInfo.h"  // SystemPowerInfo
#include "platform/SysRoot.h"
#include "platform/linux/ResumeSettings.h"
#include "platform/linux/SwapFile.h"
#include "platform/linux/SwapPrivilege.h"
#include "platform/linux/SysFile.h"

namespace platform {
namespace {

bool HasWord(const std::string& text, const std::string& wanted) {
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (word == wanted) return true;
    }
    return false;
}

// Physical memory in bytes, from MemTotal in /proc/meminfo (given in kB).
std::optional<std::uint64_t> MemoryBytes(const std::string& root) {
    std::ifstream in(root + "/proc/meminfo");
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string name;
        std::uint64_t kilobytes = 0;
        if (fields >> name >> kilobytes && name == "MemTotal:") return kilobytes * 1024;
    }
    return std::nullopt;
}

}  // namespace

SystemPowerInfo::SystemPowerInfo(std::string sysRoot, SwapCalls& calls)
    : m_root(std::move(sysRoot)), m_calls(calls) {}

std::optional<bool> SystemPowerInfo::IsFileActive() const {
    const auto swaps = ReadSysFile(m_root + "/proc/swaps");
    if (!swaps) return std::nullopt;
    std::istringstream lines(*swaps);
    std::string line;
    std::getline(lines, line);  // the column titles
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        if (fields >> name && name == FilePath()) return true;
    }
    return false;
}

std::optional<PowerCapabilities> SystemPowerInfo::ReadCapabilities() {
    const auto states = ReadSysFile(m_root + "/sys/power/state");
    if (!states) return std::nullopt;
    PowerCapabilities caps;
    caps.systemS4 = HasWord(*states, "disk");
    if (!caps.systemS4) return caps;

    const auto active = IsFileActive();
    const auto kernel = resume::Kernel(m_root);
    if (!active || !kernel) return std::nullopt;
    // The offset comes from our boot record, which every user may read: the file itself is
    // root's alone, so its block map cannot be asked from an ordinary user's program.
    const auto device = resume::DeviceOf(FilePath());
    const auto offset = resume::RecordedOffset(m_root);
    caps.hibernationFilePresent =
        *active && device && offset && *kernel == resume::Target{*device, *offset};
    return caps;
}

// What an earlier reserve left (a file still switched on, or one left after a restart, which
// the kernel no longer uses) goes before a new file is made in its place.
bool SystemPowerInfo::RemoveLeftover() {
    const auto active = IsFileActive();
    if (active.value_or(false) && m_calls.SwapOff(FilePath()) != 0) return false;
    swapfile::RemoveOwn(FilePath());
    return true;
}

bool SystemPowerInfo::ReserveHibernationFile() {
    const auto bytes = MemoryBytes(m_root);
    const auto previous = resume::Kernel(m_root);
    if (!bytes || !previous || !RemoveLeftover()) return false;
    if (!swapfile::Create(FilePath(), *bytes)) return false;

    enum class Step { Made, SwitchedOn, Pointed, Recorded } done = Step::Made;
    auto finish = [&](bool ok) {
        if (ok) return true;
        // Undo in reverse order, so that nothing points at a file that is gone.
        if (done >= Step::Recorded) resume::RemoveBootRecord(m_root);
        if (done >= Step::Pointed) resume::PointKernel(m_root, *previous);
        if (done >= Step::SwitchedOn) m_calls.SwapOff(FilePath());
        swapfile::RemoveOwn(FilePath());
        return false;
    };
    if (m_calls.SwapOn(FilePath()) != 0) return finish(false);
    done = Step::SwitchedOn;
    // Asked once the file is switched on: the kernel keeps an active swap file's blocks in place.
    const auto device = resume::DeviceOf(FilePath());
    const auto page = swapfile::FirstPhysicalPage(FilePath());
    if (!device || !page) return finish(false);
    const resume::Target target{*device, *page};
    if (!resume::PointKernel(m_root, target)) return finish(false);
    done = Step::Pointed;
    if (!resume::WriteBootRecord(m_root, target)) return finish(false);
    done = Step::Recorded;
    return finish(m_calls.RefreshBootImage());
}

bool SystemPowerInfo::ReleaseHibernationFile() {
    if (m_calls.SwapOff(FilePath()) != 0) return false;
    // The file is out of use now; every later step is tried even when one fails.
    bool ok = true;
    const auto kernel = resume::Kernel(m_root);
    const auto device = resume::DeviceOf(FilePath());
    if (kernel && device && kernel->device == *device) ok = resume::ClearKernel(m_root) && ok;
    if (resume::RecordedOffset(m_root)) {
        ok = resume::RemoveBootRecord(m_root) && ok;
        ok = m_calls.RefreshBootImage() && ok;
    }
    return swapfile::RemoveOwn(FilePath()) && ok;
}

bool SystemPowerInfo::SetSwapPrivilege(bool enabled) { return platform::SetSwapPrivilege(enabled); }

}  // namespace platform
