/*
 * Packs each run of up to three bytes into a 24-bit group and writes it as four 6-bit characters;
 * empty input gives an empty string.
 */
#include "maker/Base64Encode.h"

#include <cstdint>

std::string Base64Encode(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        // Without the unsigned cast, a byte from 0x80 up would sign-extend where char is signed
        // and overwrite the earlier bytes' bits.
        if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kAlphabet[(group >> 18) & 0x3f];
        out += kAlphabet[(group >> 12) & 0x3f];
        // A lone "M" (0x4D) gives indexes 19 and 16, then padding: "TQ==".
        out += left > 1 ? kAlphabet[(group >> 6) & 0x3f] : '=';
        out += left > 2 ? kAlphabet[group & 0x3f] : '=';
    }
    return out;
}
