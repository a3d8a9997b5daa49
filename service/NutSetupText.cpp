/*
 * Reads and builds the texts of NUT's configuration as plain strings, touching no file. The
 * readers cut a text into lines and pick out section headers, the MODE line or key and value
 * pairs; the writers return new text, which the caller has to store. A scan parsed by ParseScan
 * gives the entries that UpsSection turns into sections, and Appended joins such a block to
 * existing text. Lines, SectionName and Trim return views into their input, so that input must
 * outlive them, while the functions outside the anonymous namespace return copies.
 */
#include "service/NutSetupText.h"

#include <algorithm>

namespace service::nutsetup {

namespace {

// The carriage return counts as blank, so files with CRLF line ends parse like the others.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A value as NUT's files write it: bare, or between quotes with a backslash before a quote or a
// backslash inside.
std::string Unquoted(std::string_view text) {
    text = Trim(text);
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::string(text);
    std::string value;
    text = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash is dropped and the character after it taken as it is: "a\"b" in quotes
        // becomes a"b. A backslash at the very end has nothing to escape and stays.
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        value += text[i];
    }
    return value;
}

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a newline find gives npos, and the clamp makes the rest of the text the last
        // line. A final newline yields no extra empty line: "a\n\nb\n" gives a, an empty line and
        // b.
        const auto end = std::min(text.find('\n'), text.size());
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

std::optional<std::string_view> SectionName(std::string_view line) {
    line = Trim(line);
    // Three characters is the least that leaves a name, so "[]" is no section.
    if (line.size() < 3 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

bool IsModeLine(std::string_view line) {
    line = Trim(line);
    // The equals sign must follow MODE, with or without blanks between. "MODE = none" matches,
    // while "MODEL=x" and "#MODE=none" do not.
    return line.starts_with("MODE") && Trim(line.substr(4)).starts_with('=');
}

// A value written between quotes in NUT's files: NUT reads a backslash and a quote escaped.
std::string Quoted(std::string_view value) {
    std::string text = "\"";
    for (const char c : value) {
        if (c == '"' || c == '\\') text += '\\';
        // Line breaks are left out, since one inside the value would end the line and let the rest
        // be read as another setting.
        if (c != '\n' && c != '\r') text += c;
    }
    return text + "\"";
}

}  // namespace

// The first of several equal keys wins. An absent key and an empty value look the same to the
// caller.
std::string ScannedUps::Option(const std::string& key) const {
    for (const auto& [name, value] : options) {
        if (name == key) return value;
    }
    return {};
}

std::vector<ScannedUps> ParseScan(std::string_view text) {
    std::vector<ScannedUps> found;
    for (const std::string_view line : Lines(text)) {
        if (const auto name = SectionName(line)) {
            found.push_back({std::string(*name), {}});
            continue;
        }
        const auto equals = line.find('=');
        // Lines before the first section belong to no UPS and are skipped. The split is at the
        // first equals sign, so a value may hold more of them.
        if (found.empty() || equals == std::string_view::npos) continue;
        found.back().options.emplace_back(Trim(line.substr(0, equals)),
                                          Unquoted(line.substr(equals + 1)));
    }
    // Done last, because a section's driver is known only once its lines are read. It also drops
    // bracketed lines that are no UPS.
    std::erase_if(found, [](const ScannedUps& ups) { return ups.Option("driver").empty(); });
    return found;
}

std::optional<std::string> NutMode(std::string_view nutConf) {
    std::optional<std::string> mode;
    for (const std::string_view line : Lines(nutConf)) {
        // A later MODE line overrides an earlier one. IsModeLine has made sure that the equals
        // sign exists; "MODE=" gives an empty string, not nullopt.
        if (IsModeLine(line)) mode = Unquoted(line.substr(line.find('=') + 1));
    }
    return mode;
}

std::vector<std::string> UpsSections(std::string_view upsConf) {
    std::vector<std::string> names;
    for (const std::string_view line : Lines(upsConf)) {
        if (const auto name = SectionName(line)) names.emplace_back(*name);
    }
    return names;
}

std::string WithMode(std::string_view nutConf, const std::string& mode) {
    std::string text;
    bool replaced = false;
    for (const std::string_view line : Lines(nutConf)) {
        if (IsModeLine(line)) {
            // The first MODE line takes the new value and further ones are dropped, because
            // NutMode lets the last one win and an old line left below would undo the change.
            if (replaced) continue;
            text += "MODE=" + mode + "\n";
            replaced = true;
        } else {
            text += std::string(line) + "\n";
        }
    }
    // Every kept line was given a newline above, so the result ends with one even if the input did
    // not.
    return replaced ? text : Appended(text, "MODE=" + mode + "\n");
}

std::string UpsSection(const ScannedUps& ups) {
    std::string text = "[" + ups.name + "]\n";
    for (const char* key : {"driver", "port", "vendorid", "productid", "serial"}) {
        if (const std::string value = ups.Option(key); !value.empty()) {
            text += "\t" + std::string(key) + " = " + Quoted(value) + "\n";
        }
    }
    // Either part may be missing, and Trim then removes the joining blank: no vendor and product
    // "X" gives "X". The copy is made within this statement because Trim's view points into a
    // temporary string.
    const std::string description =
        std::string(Trim(ups.Option("vendor") + " " + ups.Option("product")));
    if (!description.empty()) text += "\tdesc = " + Quoted(description) + "\n";
    return text;
}

std::string UserSection(const std::string& name, const std::string& password,
                        const std::vector<std::string>& rights) {
    std::string text = "[" + name + "]\n\tpassword = " + password + "\n";
    for (const auto& right : rights) text += "\t" + right + "\n";
    return text;
}

std::string CredentialsText(const std::string& user, const std::string& password) {
    return "user = " + user + "\npassword = " + password + "\n";
}

std::string Appended(std::string_view text, std::string_view block) {
    std::string result(text);
    // Two steps: first end an unfinished line, then add the blank one. "a" gains two newlines,
    // "a\n" one and "a\n\n" none; an empty text gets no leading blank line.
    if (!result.empty() && !result.ends_with('\n')) result += '\n';
    if (!result.empty() && !result.ends_with("\n\n")) result += '\n';
    return result + std::string(block);
}

}  // namespace service::nutsetup
