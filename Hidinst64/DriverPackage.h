#pragma once
// The driver package qelups.inf that lies beside Hidinst64: which kernel driver takes the UPS's
// HID interface, and the udev rules that let the UPS software reach its USB device.
//
// The file is UTF-8 text, one "key = value" per line; blank lines and lines starting with ";"
// or "#" are notes. Keys:
//   driver     the HID driver to bind the devices to (a folder of /sys/bus/hid/drivers)
//   rule       one line of the rules file; repeated, kept in order (see UdevRule.h for what
//              a rule may do)
// driver appears once; a package without it, with an unknown key or with a line without "=" is
// refused whole. The rules always go to the one file kRulesFileName, so that a package can
// neither replace nor outrank a rules file of the system.

#include <optional>
#include <string>
#include <vector>

struct DriverPackage {
    std::string driver;
    std::vector<std::string> rules;

    static constexpr const char* kFileName = "qelups.inf";
    static constexpr const char* kRulesFileName = "70-qelups.rules";

    // The package at path; nullopt when it cannot be read, is not a package as above, or when
    // someone other than root (or the running user) could have changed it: the file, its
    // folder or a folder on the way is theirs or writable by a group or others, or a link.
    static std::optional<DriverPackage> Load(const std::string& path);
    static std::optional<DriverPackage> Parse(const std::string& text);

    // The rules file's content: every rule line, each ended by a line break.
    std::string RulesText() const;
};
