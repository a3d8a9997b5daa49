#include "Hidinst64/DriverPackage.h"

#include <fstream>
#include <sstream>

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<DriverPackage> DriverPackage::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return Parse(text.str());
}

std::optional<DriverPackage> DriverPackage::Parse(const std::string& text) {
    DriverPackage package;
    std::istringstream lines(text);
    for (std::string raw; std::getline(lines, raw);) {
        const std::string line = Trimmed(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (value.empty()) return std::nullopt;
        if (key == "rule") {
            package.rules.push_back(value);
        } else if (key == "driver" && package.driver.empty()) {
            package.driver = value;
        } else if (key == "rules-file" && package.rulesFile.empty()) {
            package.rulesFile = value;
        } else {
            return std::nullopt;
        }
    }
    if (package.driver.empty() || package.rulesFile.empty()) return std::nullopt;
    return package;
}

std::string DriverPackage::RulesText() const {
    std::string text;
    for (const std::string& rule : rules) text += rule + "\n";
    return text;
}
