#pragma once
// Starting a helper program for the user at the console, from a process that may run as root.

#include <string>

// Starts program with a Windows-style argument text: the line "\"program\" arguments" is split as
// the C runtime splits a command line, so a blank inside an argument makes more arguments. As
// root, the program runs as the user logged on at the console, and nothing starts when nobody
// is; any other caller starts it as an ordinary child. Never through a shell, never waited for;
// failures are silent.
void LaunchInUserSession(const std::string& program, const std::string& arguments);
