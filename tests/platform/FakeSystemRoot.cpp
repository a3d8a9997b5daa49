/*
 * Builds a small tree of folders and kernel-style text files in a temporary folder, then lets
 * tests change it, read it back and compare its state before and after an action. Paths are
 * relative to the root, without a leading slash, except in SwapFile(), which joins its constant on
 * directly.
 */
#include "tests/platform/FakeSystemRoot.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/PowerInfo.h"

namespace fs = std::filesystem;

namespace testenv {

FakeSystemRoot::FakeSystemRoot() {
    for (const char* dir : {"sys/power", "proc", "var/lib/velunder/hibernate",
                            "etc/initramfs-tools/conf.d", "etc/systemd/system/swap.target.wants"}) {
        fs::create_directories(File(dir));
    }
    fs::permissions(File("var/lib/velunder/hibernate"), fs::perms::owner_all);
    Write("sys/power/state", "freeze mem disk\n");
    Write("sys/power/resume", "0:0\n");
    Write("sys/power/resume_offset", "0\n");
    Write("proc/swaps", "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n");
    Write("proc/meminfo", "MemTotal:          16384 kB\nMemFree:            8192 kB\n");
}

std::string FakeSystemRoot::SwapFile() const { return Path() + platform::kHibernationFile; }

void FakeSystemRoot::Write(const std::string& relative, const std::string& text) const {
    std::ofstream(File(relative), std::ios::trunc) << text;
}

std::string FakeSystemRoot::Read(const std::string& relative) const {
    std::ifstream in(File(relative));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void FakeSystemRoot::OpenToEveryone() const {
    constexpr auto kReadable = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
    fs::permissions(m_dir.Path(), kReadable);
    // The iterator doesn't yield the root itself, hence the separate call above. Links are skipped
    // because fs::permissions follows them and could change a folder outside the tree. Files keep
    // their own modes.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
        if (entry.is_directory() && !entry.is_symlink()) fs::permissions(entry.path(), kReadable);
    }
}

std::map<std::string, std::string> FakeSystemRoot::Snapshot() const {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(m_dir.Path())) {
        const std::string relative = fs::relative(entry.path(), m_dir.Path()).string();
        // The log grows with each swap call, even a refused one, and would make snapshots differ
        // when nothing else had changed.
        if (relative == "swapcalls.log") continue;
        struct stat st {};
        // lstat() describes a link itself, not its target.
        lstat(entry.path().c_str(), &st);
        std::ostringstream description;
        description << std::oct << st.st_mode << std::dec << " uid " << st.st_uid << " size "
                    << st.st_size;
        // Larger files, such as a swap file of many megabytes, are compared by mode, owner and
        // size alone. Links are never read through.
        if (S_ISREG(st.st_mode) && st.st_size < 65536) description << " " << Read(relative);
        entries[relative] = description.str();
    }
    return entries;
}

}  // namespace testenv
