/*
 * Turns registry key paths into component lists and back, folds names for comparison and checks
 * value names. Split never yields an empty component, and Join relies on that to put one backslash
 * between neighbours.
 */
#include "platform/RegKeyPath.h"

namespace platform {

std::optional<std::vector<std::string>> RegKeyPath::Split(const std::string& key) {
    std::vector<std::string> components;
    std::string current;
    auto flush = [&]() -> bool {
        // Lengths are counted in bytes: a component of 255 passes, one of 256 refuses the whole
        // path.
        if (current.size() > kMaxComponentLength) return false;
        if (!current.empty()) components.push_back(std::move(current));
        // A moved-from string has no promised content, so it is emptied before the next component.
        current.clear();
        return true;
    };
    for (char c : key) {
        if (c == '\0') return std::nullopt;
        if (c == '\\') {
            if (!flush()) return std::nullopt;
        } else {
            current.push_back(c);
        }
    }
    if (!flush()) return std::nullopt;
    return components;
}

std::string RegKeyPath::Join(const std::vector<std::string>& components) {
    std::string joined;
    for (const auto& component : components) {
        if (!joined.empty()) joined.push_back('\\');
        joined += component;
    }
    return joined;
}

std::string RegKeyPath::Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        // Bytes of 0x80 and above stay untouched, which keeps UTF-8 names intact.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

bool RegKeyPath::IsValidValueName(const std::string& name) {
    return name.size() <= kMaxValueNameLength && name.find('\0') == std::string::npos;
}

}  // namespace platform
