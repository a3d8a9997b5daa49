#pragma once
// The texts of NUT's configuration that the NUT set-up reads and writes: nut.conf's MODE, the UPS
// sections of ups.conf, nut-scanner's findings and the sections it adds. Pure text, so that each
// rule is tested without any file.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace service::nutsetup {

// One UPS as nut-scanner prints it in ups.conf's form: "[nutdev1]" and `key = "value"` lines.
struct ScannedUps {
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;

    std::string Option(const std::string& key) const;
};

std::vector<ScannedUps> ParseScan(std::string_view text);

// nut.conf's MODE (quotes removed), nullopt when no line sets it.
std::optional<std::string> NutMode(std::string_view nutConf);

// The names of ups.conf's sections: every UPS it defines.
std::vector<std::string> UpsSections(std::string_view upsConf);

// nut.conf with its MODE line replaced (or added).
std::string WithMode(std::string_view nutConf, const std::string& mode);

// ups.conf's section for the UPS: what finds it again after a replug (driver, port, the USB
// ids and the serial number, not the bus position) and a description.
std::string UpsSection(const ScannedUps& ups);

// An upsd.users section: the password, then each right on a line of its own.
std::string UserSection(const std::string& name, const std::string& password,
                        const std::vector<std::string>& rights);

// A credentials file of the form the NUT backend reads.
std::string CredentialsText(const std::string& user, const std::string& password);

// Appends a block to a file's text, a blank line between them.
std::string Appended(std::string_view text, std::string_view block);

}  // namespace service::nutsetup
