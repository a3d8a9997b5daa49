#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/PowerInfo.h"  // SystemPowerInfo
#include "platform/linux/ResumeSettings.h"
#include "platform/linux/SafePath.h"
#include "platform/linux/SwapFile.h"
#include "platform/linux/SwapPrivilege.h"
#include "platform/linux/SwapUnit.h"
#include "platform/linux/SysFile.h"
#include "platform/linux/SystemBus.h"

namespace platform {
namespace {

constexpr const char* kFileName = "hibernate.swap";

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

struct SwapArea {
    std::string name;  // as the kernel shows it: the path of the file or partition
    std::uint64_t bytes = 0;
};

// The active swap areas from /proc/swaps; nullopt when it cannot be read.
std::optional<std::vector<SwapArea>> ActiveAreas(const std::string& root) {
    const auto swaps = ReadSysFile(root + "/proc/swaps");
    if (!swaps) return std::nullopt;
    std::istringstream lines(*swaps);
    std::string line;
    std::getline(lines, line);  // the column titles
    std::vector<SwapArea> areas;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        SwapArea area;
        std::string type;
        std::uint64_t kilobytes = 0;
        if (fields >> area.name >> type >> kilobytes) {
            area.bytes = kilobytes * 1024;
            areas.push_back(std::move(area));
        }
    }
    return areas;
}

bool Lists(const std::vector<SwapArea>& areas, const std::string& name) {
    for (const auto& area : areas) {
        if (area.name == name) return true;
    }
    return false;
}

std::optional<resume::Target> TargetOf(int file) {
    const auto device = resume::DeviceOf(file);
    const auto page = swapfile::FirstPhysicalPage(file);
    if (!device || !page) return std::nullopt;
    return resume::Target{*device, *page};
}

}  // namespace

std::optional<std::string> AskLogindCanHibernate() {
    SystemBus& bus = SystemBus::Shared();
    return bus.Call("org.freedesktop.login1", "/org/freedesktop/login1",
                    "org.freedesktop.login1.Manager", "CanHibernate", "s");
}

SystemPowerInfo::SystemPowerInfo(std::string sysRoot, SwapCalls& calls,
                                 HibernateQuestion canHibernate)
    : m_root(std::move(sysRoot)), m_calls(calls), m_canHibernate(std::move(canHibernate)) {}

// Read by Dormex as root: the file's folder and block map are root's alone.
std::optional<PowerCapabilities> SystemPowerInfo::ReadCapabilities() {
    const auto states = ReadSysFile(m_root + "/sys/power/state");
    if (!states) return std::nullopt;
    PowerCapabilities caps;
    caps.systemS4 = HasWord(*states, "disk");
    if (!caps.systemS4) return caps;

    const auto areas = ActiveAreas(m_root);
    const auto kernel = resume::Kernel(m_root);
    if (!areas || !kernel) return std::nullopt;
    const UniqueFd folder = swapfile::OpenFolder(m_root + kHibernationFolder, false);
    const UniqueFd file = folder ? swapfile::OpenOwn(folder.Get(), kFileName) : UniqueFd();
    const auto target = file ? TargetOf(file.Get()) : std::nullopt;
    const auto recorded = resume::RecordedOffset(m_root);
    const bool registered = swapunit::IsRegistered(m_root);
    caps.hibernationFilePresent = target && recorded == target->offset && registered;
    caps.hibernationFileInUse =
        caps.hibernationFilePresent && Lists(*areas, FilePath()) && *kernel == *target;
    caps.hibernationTracesLeft = file || recorded || registered;
    return caps;
}

bool SystemPowerInfo::IsHibernationAllowed() {
    if (const auto answer = m_canHibernate()) return *answer == "yes";
    const auto states = ReadSysFile(m_root + "/sys/power/state");
    const auto areas = ActiveAreas(m_root);
    const auto kernel = resume::Kernel(m_root);
    const auto memory = MemoryBytes(m_root);
    if (!states || !HasWord(*states, "disk") || !areas || !kernel || !memory) return false;
    for (const auto& area : *areas) {
        if (area.bytes < *memory) continue;
        std::optional<resume::Target> target;
        struct stat st {};
        if (area.name == FilePath()) {
            // Our own file lies in a folder only root may enter; its folder and the boot record
            // tell every user where it starts.
            const auto device = resume::DeviceOf(m_root + kHibernationFolder);
            const auto offset = resume::RecordedOffset(m_root);
            if (device && offset) target = resume::Target{*device, *offset};
        } else if (stat(area.name.c_str(), &st) == 0 && S_ISBLK(st.st_mode)) {
            target = resume::Target{
                std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)), 0};
        } else if (const UniqueFd file(open(area.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
                   file) {
            target = TargetOf(file.Get());  // another swap file: readable by root only
        }
        if (target == *kernel) return true;
    }
    return false;
}

bool SystemPowerInfo::ReserveHibernationFile() {
    const UniqueFd folder = swapfile::OpenFolder(m_root + kHibernationFolder, true);
    const UniqueFd lock = folder ? swapfile::LockFolder(folder.Get()) : UniqueFd();
    const auto bytes = MemoryBytes(m_root);
    const auto previous = resume::Kernel(m_root);
    if (!lock || !bytes || !previous) return false;

    // A file already there is kept when it is whole and starts where the boot record says: after
    // a restart it only needs switching on again (and, after an upgrade, registering).
    UniqueFd file = swapfile::OpenOwn(folder.Get(), kFileName);
    const auto start = file ? TargetOf(file.Get()) : std::nullopt;
    const bool fresh = !(start && start->offset == resume::RecordedOffset(m_root) &&
                         swapfile::Size(file.Get()) >= bytes);
    if (fresh && file) {
        const int off = m_calls.SwapOff(swapfile::DescriptorPath(file.Get()));
        if ((off != 0 && off != EINVAL) ||
            !safepath::UnlinkIfSame(folder.Get(), kFileName, file.Get())) {
            return false;
        }
    }
    if (fresh) file = swapfile::Create(folder.Get(), kFileName, *bytes);
    if (!file) return false;

    bool switchedOn = false, keptEarlier = false, pointed = false, recorded = false,
         registered = false;
    auto finish = [&](bool ok) {
        if (ok) return true;
        // Undo in reverse order, so that nothing points at a file that is gone.
        if (registered) swapunit::Unregister(m_root);
        if (recorded) resume::RemoveBootRecord(m_root);
        if (pointed) resume::PointKernel(m_root, *previous);
        if (keptEarlier) resume::ForgetEarlier(folder.Get());
        if (switchedOn) m_calls.SwapOff(swapfile::DescriptorPath(file.Get()));
        if (fresh) safepath::UnlinkIfSame(folder.Get(), kFileName, file.Get());
        return false;
    };
    // Switched on through the descriptor: whatever stands at the name, only this file is used.
    const int on = m_calls.SwapOn(swapfile::DescriptorPath(file.Get()));
    if (on != 0 && (fresh || on != EBUSY)) return finish(false);
    switchedOn = on == 0;
    // The boot switches on what stands at the name: it must still be this file.
    if (!swapfile::NameIsFile(folder.Get(), kFileName, file.Get())) return finish(false);
    // Asked once the file is switched on: the kernel keeps an active swap file's blocks in place.
    const auto target = TargetOf(file.Get());
    if (!target || (!fresh && target != start)) return finish(false);
    if (*previous != *target) {
        keptEarlier = !resume::Earlier(folder.Get());
        if (!resume::KeepEarlier(folder.Get(), *previous)) return finish(false);
        if (!resume::PointKernel(m_root, *target)) return finish(false);
        pointed = true;
    }
    const bool recordChanged = resume::RecordedOffset(m_root) != target->offset;
    if (recordChanged) {
        if (!resume::WriteBootRecord(m_root, *target)) return finish(false);
        recorded = true;
    }
    if (!swapunit::IsRegistered(m_root)) {
        registered = true;  // undone even when written only in part
        if (!swapunit::Register(m_root)) return finish(false);
    }
    return finish(!recordChanged || m_calls.RefreshBootImage());
}

bool SystemPowerInfo::ReleaseHibernationFile() {
    const UniqueFd folder = swapfile::OpenFolder(m_root + kHibernationFolder, false);
    const UniqueFd lock = folder ? swapfile::LockFolder(folder.Get()) : UniqueFd();
    if (folder && !lock) return false;
    const UniqueFd file = folder ? swapfile::OpenOwn(folder.Get(), kFileName) : UniqueFd();
    std::optional<resume::Target> ours;
    if (file) {
        // Switched off through the descriptor: a link planted at the name is never followed.
        const int off = m_calls.SwapOff(swapfile::DescriptorPath(file.Get()));
        if (off != 0 && off != EINVAL) return false;  // still in use: everything stays
        ours = TargetOf(file.Get());
    } else if (const auto offset = resume::RecordedOffset(m_root)) {
        if (const auto device = resume::DeviceOf(m_root + kHibernationFolder)) {
            ours = resume::Target{*device, *offset};
        }
    }
    // The file is out of use now; every later step is tried even when one fails.
    bool ok = true;
    const auto kernel = resume::Kernel(m_root);
    if (kernel && ours && *kernel == *ours) {
        const auto earlier = folder ? resume::Earlier(folder.Get()) : std::nullopt;
        ok = (earlier ? resume::PointKernel(m_root, *earlier) : resume::ClearKernel(m_root)) && ok;
    }
    ok = swapunit::Unregister(m_root) && ok;
    if (resume::RecordedOffset(m_root)) {
        ok = resume::RemoveBootRecord(m_root) && ok;
        ok = m_calls.RefreshBootImage() && ok;
    }
    if (file) ok = safepath::UnlinkIfSame(folder.Get(), kFileName, file.Get()) && ok;
    if (folder) ok = resume::ForgetEarlier(folder.Get()) && ok;
    return ok;
}

bool SystemPowerInfo::SetSwapPrivilege(bool enabled) { return platform::SetSwapPrivilege(enabled); }

}  // namespace platform
