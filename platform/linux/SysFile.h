#pragma once
// Reading the kernel's small text files (/sys, /proc), where an empty file is an answer and a
// file that cannot be read is none.

#include <optional>
#include <string>

namespace platform {

// The whole file; nullopt when it cannot be opened or read (a folder in its place included).
std::optional<std::string> ReadSysFile(const std::string& path);

}  // namespace platform
