#pragma once
// Whole-file reads and writes for tests.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace testenv {

// The file's bytes; nullopt when it cannot be read.
inline std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Writes the file in place (truncating it), as an editor or a shell redirection does.
inline bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out.flush());
}

// Replaces the file whole through a temporary name and a rename, as upssim writes the simulated
// UPS's device file: a reader sees the old text or the new, never a part.
inline bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".new";
    return WriteFile(temporary, bytes) && std::rename(temporary.c_str(), path.c_str()) == 0;
}

// True when anything (a file, a folder, a link even to nothing) has the name.
inline bool FileExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace testenv
