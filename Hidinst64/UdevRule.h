#pragma once
// The udev rules a driver package may install. udev runs its rules as root, so a rule from the
// package could otherwise run any program (RUN, PROGRAM, IMPORT), hand a device to any owner or
// reach any device. A rule is accepted only when it matches the UPS maker's vendor id
// (ATTRS{idVendor}=="fe31") and assigns nothing but GROUP, a MODE of at most 0660 and
// TAG+="uaccess"; its other keys may only compare (==, !=) device properties.

#include <optional>
#include <string>

// Why the rule line is refused; nullopt when it is accepted. A comment line is accepted as long
// as it cannot join the next line.
std::optional<std::string> RuleRefusal(const std::string& rule);
