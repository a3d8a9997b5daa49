#pragma once
// Value data as reg.exe reads it from a command line and shows it in a query.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/RegistryStore.h"

class RegData {
public:
    // "REG_DWORD" and the other supported names, in any case.
    static std::optional<platform::RegType> ParseTypeName(const std::string& text);
    static std::string TypeName(platform::RegType type);

    // Decimal, or hexadecimal after "0x"; nullopt for anything else or more than 32 bits.
    static std::optional<std::uint32_t> ParseDword(const std::string& text);
    // Hex digits two per byte, no separators ("0A0b0C"); "" is no bytes.
    static std::optional<std::vector<std::uint8_t>> ParseHexBytes(const std::string& text);

    // The data as a query shows it: the text, "0x1", or the bytes in hex ("0A0B0C").
    static std::string QueryText(const platform::RegValue& value);
};
