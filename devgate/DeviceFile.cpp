/*
 * Splits the text of a device file into lines that each keep their raw text beside the name and
 * value read from it, so the file can be written back while its variables are looked up. Parse
 * fills the list, Values turns it into a map, and Set and Unset edit it by name, touching only
 * lines that carry that name. Text joins the raw texts again.
 */
#include "devgate/DeviceFile.h"

#include <algorithm>
#include <cctype>

#include "devgate/NutValue.h"

namespace devgate {

namespace {

bool IsName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '_' || c == '-';
    });
}

// dummy-ups accepts a value in double quotes; the quotes are not part of it.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

}  // namespace

DeviceFile DeviceFile::Parse(std::string_view text) {
    DeviceFile file;
    while (!text.empty()) {
        // Without a newline, find gives npos, which min cuts to the length of the text: the last
        // line needs no newline, and the prefix removed below stays within the text.
        const auto end = std::min(text.find('\n'), text.size());
        const std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));

        Line line{std::string(raw), {}, {}};
        const std::string_view trimmed = Trim(raw);
        // Only the first colon separates, so a value may hold colons itself: "ups.alarm: a: b"
        // reads as "a: b".
        const auto colon = trimmed.find(':');
        if (!trimmed.starts_with('#') && colon != std::string_view::npos) {
            const std::string_view name = Trim(trimmed.substr(0, colon));
            if (IsName(name)) {
                line.name = name;
                line.value = Unquote(Trim(trimmed.substr(colon + 1)));
            }
        }
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

std::string DeviceFile::Text() const {
    std::string text;
    for (const auto& line : m_lines) {
        text += line.text;
        text += '\n';
    }
    return text;
}

Variables DeviceFile::Values() const {
    Variables values;
    for (const auto& line : m_lines) {
        if (!line.name.empty()) values[line.name] = line.value;
    }
    return values;
}

void DeviceFile::Set(std::string_view name, std::string_view value) {
    auto first = std::find_if(m_lines.begin(), m_lines.end(),
                              [&](const Line& line) { return line.name == name; });
    const std::string text = std::string(name) + ": " + std::string(value);
    if (first == m_lines.end()) {
        m_lines.push_back({text, std::string(name), std::string(value)});
        return;
    }
    first->text = text;
    first->value = value;
    // Values lets the last line win, so duplicates further down must go, or they would override
    // the value just written.
    m_lines.erase(std::remove_if(std::next(first), m_lines.end(),
                                 [&](const Line& line) { return line.name == name; }),
                  m_lines.end());
}

void DeviceFile::Unset(std::string_view name) {
    std::erase_if(m_lines, [&](const Line& line) { return line.name == name; });
}

}  // namespace devgate
