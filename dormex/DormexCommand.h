#pragma once
// The hibernation switch: reserves or releases the hibernation file, or tells whether it is
// reserved, and answers with a few fixed lines and an exit code that callers test.

#include <functional>
#include <string>
#include <vector>

#include "platform/PowerInfo.h"

namespace dormex {

// Exit codes callers rely on.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitPrivilegeFailed = 3;
inline constexpr int kExitCapabilitiesUnreadable = 4;

inline constexpr const char* kUsageText = "Usage: Dormex.exe [Enable|Disable]";
inline constexpr const char* kEnabledText = "Reserved Hibernation File Enabled";
inline constexpr const char* kDisabledText = "Reserved Hibernation File Disabled";
inline constexpr const char* kNoS4Text = "System does not support S4";

// args: the program name, then the words of the command line (only the first one counts, compared
// without regard to case). print gets each message line without its line feed.
int Run(const std::vector<std::string>& args, platform::PowerInfo& power,
        const std::function<void(const std::string&)>& print);

// Writes the message and a line feed to standard output in one write.
void PrintLine(const std::string& message);

}  // namespace dormex
