/*
 * Imitates switching swap areas on and off by editing the proc/swaps file of a fake root,
 * returning 0 or an errno value as the result. Both calls log first and check afterwards, so
 * refused calls leave a log line too. Since the state lives in files and not in the object,
 * several processes given the same root see the same areas and log.
 */
#include "tests/platform/FakeSwapCalls.h"

#include <sys/capability.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testenv {
namespace {

// If the capabilities can't be read, the flag stays clear and the caller is treated as
// unprivileged.
bool HoldsSysAdmin() {
    cap_t caps = cap_get_proc();
    cap_flag_value_t effective = CAP_CLEAR;
    if (caps) cap_get_flag(caps, CAP_SYS_ADMIN, CAP_EFFECTIVE, &effective);
    cap_free(caps);
    return effective == CAP_SET;
}

// The signature fills the last ten bytes of the first page, bytes 4086 to 4095 with 4096-byte
// pages. A file shorter than one page fails the read and so has no header.
bool HasSwapHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> page(static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    in.read(page.data(), static_cast<std::streamsize>(page.size()));
    return in && std::string(page.end() - 10, page.end()) == "SWAPSPACE2";
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool Lists(const std::string& line, const std::string& name) {
    std::istringstream fields(line);
    std::string listed;
    return fields >> listed && listed == name;
}

// stat() follows links, so this is the inode of the file reached, not of a link leading to it.
std::string Inode(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? std::to_string(st.st_ino) : "none";
}

void RunBeforeSwapOn(const std::string& path) {
    const char* program = getenv("VELUNDER_FAKESWAP_BEFORE_SWAPON");
    if (!program) return;
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program, program, path.c_str(), static_cast<char*>(nullptr));
        // Ends the child at once when the program can't be run; otherwise it would carry on as a
        // second copy of the test.
        _exit(127);
    }
    int status = 0;
    // Waiting makes the program's changes complete before the swapon looks at the path.
    if (pid > 0) waitpid(pid, &status, 0);
}

}  // namespace

int FakeSwapCalls::SwapOn(const std::string& path) {
    // This has to come before the log line, so that the inode logged is the one found after the
    // program has run.
    RunBeforeSwapOn(path);
    Log("swapon " + path + " inode " + Inode(path));
    if (!HoldsSysAdmin()) return EPERM;
    if (!swapOnSucceeds || !HasSwapHeader(path)) return EINVAL;
    const std::string swaps = m_root + "/proc/swaps";
    const std::string name = ShownName(path);
    for (const auto& line : Lines(swaps)) {
        if (Lists(line, name)) return EBUSY;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return errno;
    // The size is in KiB: a 16 MiB file is listed as 16384.
    std::ofstream(swaps, std::ios::app) << name << "\tfile\t" << st.st_size / 1024 << "\t0\t-2\n";
    return 0;
}

int FakeSwapCalls::SwapOff(const std::string& path) {
    Log("swapoff " + path + " inode " + Inode(path));
    if (!HoldsSysAdmin()) return EPERM;
    const std::string swaps = m_root + "/proc/swaps";
    auto lines = Lines(swaps);
    const auto before = lines.size();
    const std::string name = ShownName(path);
    // The heading line survives, as its first field is not the file's name. An unchanged line
    // count then means that the area was not on.
    std::erase_if(lines, [&](const std::string& line) { return Lists(line, name); });
    if (lines.size() == before) return EINVAL;
    std::ofstream out(swaps, std::ios::trunc);
    for (const auto& line : lines) out << line << "\n";
    return 0;
}

bool FakeSwapCalls::RefreshBootImage() {
    Log("update-initramfs -u");
    return refreshSucceeds;
}

std::string FakeSwapCalls::ShownName(const std::string& path) {
    std::error_code error;
    std::string name = std::filesystem::canonical(path, error).string();
    // When the path can't be resolved, for instance because the file is gone, the path as given
    // serves as the name.
    return error ? path : name;
}

void FakeSwapCalls::Log(const std::string& line) const {
    std::ofstream(m_root + "/swapcalls.log", std::ios::app) << line << "\n";
}

}  // namespace testenv
