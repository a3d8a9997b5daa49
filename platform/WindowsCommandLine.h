#pragma once
// Windows-style command lines ("\"C:\\Program Files\\x.exe\" a b") turned into an argument vector
// by the rules the C runtime applies before main() runs, so that a program started from such a
// line on Linux sees the same arguments it would see on Windows.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The first word is the program: double quotes group and are dropped, backslashes stay as they
// are. Later words follow the escape rules: 2n backslashes before a quote give n backslashes and
// a quote that groups; 2n+1 give n backslashes and a literal quote; "" inside a group is one
// literal quote; other backslashes stay. Blanks and tabs outside a group separate words.
std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine);

}  // namespace platform
