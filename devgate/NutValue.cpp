/*
 * Small helpers that work on text without keeping state; the parsing ones take views, and Trim
 * returns a view into its argument, valid only as long as that text lives.
 */
#include "devgate/NutValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace devgate {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::optional<double> ParseNumber(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns away "12V", and isfinite turns away "inf" and "nan", which from_chars
    // reads as numbers.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::string FormatNumber(double value) {
    char text[32];
    // Below 1e15 a double holds whole numbers exactly and the digits fit the buffer: 230.0 gives
    // "230", 13.65 gives "13.65".
    if (std::trunc(value) == value && std::fabs(value) < 1e15) {
        std::snprintf(text, sizeof text, "%.0f", value);
    } else {
        std::snprintf(text, sizeof text, "%.6g", value);
    }
    return text;
}

bool HasFlag(std::string_view flags, std::string_view flag) {
    while (!flags.empty()) {
        const auto start = flags.find_first_not_of(" \t");
        if (start == std::string_view::npos) break;
        flags.remove_prefix(start);
        // The last flag has no blank after it; min turns npos into the remaining length, so
        // remove_prefix stays in range.
        const auto end = std::min(flags.find_first_of(" \t"), flags.size());
        if (flags.substr(0, end) == flag) return true;
        flags.remove_prefix(end);
    }
    return false;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values, which a plain char may hold.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace devgate
