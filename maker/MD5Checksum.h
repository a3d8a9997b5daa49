#pragma once
// MD5 (RFC 1321) as lowercase hexadecimal text. Used to derive identifiers, not for security.

#include <cstdint>

class CMD5Checksum {
public:
    CMD5Checksum();
    virtual ~CMD5Checksum() = default;

    void Update(const std::uint8_t* bytes, std::uint32_t count);
    // Writes the 32 lowercase hex digits and a NUL into out (at least 33 characters). Ends the
    // computation: an object serves one message.
    void FinalHex(char* out);

private:
    void Transform(const std::uint8_t block[64]);

    std::uint8_t m_buffer[64];
    std::uint32_t m_bitCount[2];  // low, high: input bits modulo 2^64
    std::uint32_t m_digest[4];
};

// The digest of exactly count bytes (NUL bytes included) into out (at least 33 characters).
void Md5Hex(const std::uint8_t* bytes, std::uint32_t count, char* out);
