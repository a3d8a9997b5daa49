/*
 * Converts registry types and data between their text forms and stored values. The parsers refuse
 * a text as a whole by returning nullopt, never a partly read value, while the functions for
 * output have a fallback for types they do not know. No state is kept between calls.
 */
#include "tools/vlnreg/RegData.h"

#include <charconv>
#include <cstdio>

#include "platform/LittleEndian.h"
#include "platform/RegKeyPath.h"

using platform::RegType;

namespace {

constexpr std::pair<RegType, const char*> kSupported[] = {
    {RegType::None, "REG_NONE"},
    {RegType::Sz, "REG_SZ"},
    {RegType::Binary, "REG_BINARY"},
    {RegType::Dword, "REG_DWORD"},
};

// Types this store does not write itself but keeps when a .reg file brings them.
constexpr std::pair<std::uint32_t, const char*> kOthers[] = {
    {2, "REG_EXPAND_SZ"},
    {7, "REG_MULTI_SZ"},
    {11, "REG_QWORD"},
};

// Two upper-case digits per byte without separators, so 0A and FF give "0AFF", a form that
// ParseHexBytes reads back.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (std::uint8_t b : bytes) {
        char pair[3];
        std::snprintf(pair, sizeof(pair), "%02X", b);
        text += pair;
    }
    return text;
}

}  // namespace

// Searches only kSupported, so REG_QWORD is refused here although TypeName can print it. Both
// sides are folded, so the table's spelling need not be in folded form.
std::optional<RegType> RegData::ParseTypeName(const std::string& text) {
    const std::string folded = platform::RegKeyPath::Fold(text);
    for (const auto& [type, name] : kSupported) {
        if (folded == platform::RegKeyPath::Fold(name)) return type;
    }
    return std::nullopt;
}

std::string RegData::TypeName(RegType type) {
    for (const auto& [known, name] : kSupported) {
        if (known == type) return name;
    }
    for (const auto& [number, name] : kOthers) {
        if (number == static_cast<std::uint32_t>(type)) return name;
    }
    // A type in neither table still gets a distinct name from its number, such as REG_TYPE_5.
    return "REG_TYPE_" + std::to_string(static_cast<std::uint32_t>(type));
}

std::optional<std::uint32_t> RegData::ParseDword(const std::string& text) {
    // A bare "0x" is too short to count as hexadecimal and then fails as decimal at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* begin = text.data() + (hex ? 2 : 0);
    const char* end = text.data() + text.size();
    if (begin == end || *begin == '-' || *begin == '+') return std::nullopt;
    std::uint32_t value = 0;
    // "0x1F" gives 31, and "010" gives ten because a leading zero does not mean octal. 4294967296
    // no longer fits 32 bits and is refused.
    const auto [stop, error] = std::from_chars(begin, end, value, hex ? 16 : 10);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<std::vector<std::uint8_t>> RegData::ParseHexBytes(const std::string& text) {
    // An odd length would leave half a byte. Empty text is valid and gives no bytes.
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        const auto [stop, error] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        // A pair such as "0g" parses its first digit without an error, so the stop position must
        // be checked as well.
        if (error != std::errc() || stop != text.data() + i + 2) return std::nullopt;
        bytes.push_back(byte);
    }
    return bytes;
}

std::string RegData::QueryText(const platform::RegValue& value) {
    if (value.type == RegType::Sz) {
        // The text ends at the first zero byte, or at the end of the data if there is none.
        const auto nul = std::find(value.data.begin(), value.data.end(), 0);
        return std::string(value.data.begin(), nul);
    }
    // Bytes 10 00 00 00 print as 0x10. A Dword of another length is not read as a number and falls
    // through to plain hex.
    if (value.type == RegType::Dword && value.data.size() == 4) {
        const std::uint32_t v = little_endian::U32(value.data.data());
        char text[16];
        std::snprintf(text, sizeof(text), "0x%x", v);
        return text;
    }
    return Hex(value.data);
}
