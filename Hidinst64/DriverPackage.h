#pragma once
// The driver package qelups.inf that lies beside Hidinst64: which kernel driver takes the UPS's
// HID interface, and the udev rules that let the UPS software reach its USB device.
//
// The file is UTF-8 text, one "key = value" per line; blank lines and lines starting with ";"
// or "#" are notes. Keys:
//   driver     the HID driver to bind the devices to (a folder of /sys/bus/hid/drivers)
//   rules-file the name the rules get in the udev rules folder ("70-qelups.rules")
//   rule       one line of those rules; repeated, kept in order
// driver and rules-file appear once each; a package without both, with an unknown key or with
// a line without "=" is refused whole.

#include <optional>
#include <string>
#include <vector>

struct DriverPackage {
    std::string driver;
    std::string rulesFile;
    std::vector<std::string> rules;

    static constexpr const char* kFileName = "qelups.inf";

    // nullopt when the file cannot be read or is not a package as above.
    static std::optional<DriverPackage> Load(const std::string& path);
    static std::optional<DriverPackage> Parse(const std::string& text);

    // The rules file's content: every rule line, each ended by a line break.
    std::string RulesText() const;
};
