/*
 * Reads a driver package file into one driver name and an ordered list of rule lines. Load reads
 * the file under a size limit and passes the text to Parse, which returns a complete package or
 * nothing. Rules stay unjudged text here; the installer has them checked before RulesText joins
 * them for writing.
 */
#include "Hidinst64/DriverPackage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/linux/SafePath.h"

namespace {

// A driver name and a few rules; anything larger is no package of ours.
constexpr std::size_t kMaxPackageBytes = 64 * 1024;

// Carriage returns count as blanks because getline leaves them in place, so CRLF files parse
// alike.
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<DriverPackage> DriverPackage::Load(const std::string& path) {
    using platform::safepath::Owners;
    const platform::UniqueFd file =
        platform::safepath::OpenTrustedFile(path, O_RDONLY, 0, Owners::RootOrSelf);
    // Checks the open descriptor, so the verdict concerns the very file that is read below.
    if (!file || !platform::safepath::IsTrustedFile(file.Get(), Owners::RootOrSelf)) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(file.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
        // Tested after appending: exactly 65536 bytes pass, and text overshoots by at most one
        // buffer.
        if (text.size() > kMaxPackageBytes) return std::nullopt;
    }
    return Parse(text);
}

std::optional<DriverPackage> DriverPackage::Parse(const std::string& text) {
    DriverPackage package;
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // Only the first equals sign splits: rule = MODE="0660" gives the key rule and the value
        // MODE="0660".
        const auto equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (value.empty()) return std::nullopt;
        if (key == "rule") {
            package.rules.push_back(value);
        } else if (key == "driver" && package.driver.empty()) {
            package.driver = value;
        } else {
            // A second driver line lands here too, because values are never empty and
            // package.driver is already filled.
            return std::nullopt;
        }
    }
    if (package.driver.empty()) return std::nullopt;
    return package;
}

std::string DriverPackage::RulesText() const {
    std::string text;
    for (const std::string& rule : rules) text += rule + "\n";
    return text;
}
