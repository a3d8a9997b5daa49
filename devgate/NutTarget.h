#pragma once
// Where the NUT backend finds its UPS: "ups@host[:port]", "host[:port]" (the first UPS upsd lists)
// or "[ups@]localhost:3493" parts left out.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace devgate {

constexpr std::uint16_t kNutDefaultPort = 3493;

struct NutTarget {
    bool operator==(const NutTarget&) const = default;
    std::string Text() const;  // as ups@host:port, the ups left out when not named

    std::string ups;  // empty: the first UPS upsd lists
    std::string host = "localhost";
    std::uint16_t port = kNutDefaultPort;
};

// Nullopt for a text that names no target (a bad port, blanks, an empty host after "@").
std::optional<NutTarget> ParseNutTarget(std::string_view text);

}  // namespace devgate
