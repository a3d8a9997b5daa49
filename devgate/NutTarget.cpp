/*
 * Converts between a NutTarget and its text, ups@host:port. Parsing takes the name before the
 * first '@', then the port after the last ':', and what remains is the host; parts left out keep
 * the struct's defaults.
 */
#include "devgate/NutTarget.h"

#include <algorithm>
#include <charconv>

#include "devgate/NutValue.h"

namespace devgate {

std::string NutTarget::Text() const {
    return (ups.empty() ? "" : ups + "@") + host + ":" + std::to_string(port);
}

std::optional<NutTarget> ParseNutTarget(std::string_view text) {
    text = Trim(text);
    if (text.find_first_of(" \t\r\n") != std::string_view::npos) return std::nullopt;
    NutTarget target;
    if (const auto at = text.find('@'); at != std::string_view::npos) {
        target.ups = text.substr(0, at);
        text.remove_prefix(at + 1);
        if (target.ups.empty() || text.empty()) return std::nullopt;
    }
    if (const auto colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // The number must fill the whole port text: "3493x" stops early and is refused, as are "",
        // "0" and "65536".
        if (port.empty() || error != std::errc() || end != port.data() + port.size() ||
            value == 0 || value > 65535) {
            return std::nullopt;
        }
        target.port = static_cast<std::uint16_t>(value);
        text = text.substr(0, colon);
    }
    // ":3493" leaves no host text, so the default host stays.
    if (!text.empty()) target.host = text;
    return target;
}

}  // namespace devgate
