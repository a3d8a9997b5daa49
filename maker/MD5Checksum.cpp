/*
 * Computes MD5 over input that may arrive in pieces. Update collects bytes in a 64-byte buffer and
 * runs Transform each time it fills, while the bit count records both the message length and the
 * fill level. FinalHex sends the padding and length through Update as well, which completes the
 * last block, and then prints the digest. The state is not reset afterwards.
 */
#include "maker/MD5Checksum.h"

#include <algorithm>
#include <cstring>

#include "platform/LittleEndian.h"

namespace {

constexpr std::uint32_t kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,  //
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,  //
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,  //
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21,
};

// floor(abs(sin(i + 1)) * 2^32)
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// n must lie between 1 and 31, as a shift by 32 is undefined; kShift holds 4 to 23.
std::uint32_t RotateLeft(std::uint32_t x, std::uint32_t n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CMD5Checksum::CMD5Checksum()
    : m_buffer{}, m_bitCount{0, 0}, m_digest{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void CMD5Checksum::Update(const std::uint8_t* bytes, std::uint32_t count) {
    // The bytes already waiting in m_buffer, taken before the count below changes.
    std::uint32_t used = (m_bitCount[0] >> 3) & 0x3f;
    const std::uint32_t bits = count << 3;
    m_bitCount[0] += bits;
    // A sum smaller than its addend has wrapped, so the carry goes to the high word.
    if (m_bitCount[0] < bits) ++m_bitCount[1];
    // These are the top three bits that count << 3 pushed out.
    m_bitCount[1] += count >> 29;

    while (count > 0) {
        const std::uint32_t take = std::min<std::uint32_t>(64 - used, count);
        std::memcpy(m_buffer + used, bytes, take);
        used += take;
        bytes += take;
        count -= take;
        if (used == 64) {
            Transform(m_buffer);
            used = 0;
        }
    }
}

void CMD5Checksum::FinalHex(char* out) {
    // The length is saved before padding, because Update counts the padding bytes too.
    std::uint8_t length[8];
    little_endian::PutU32(length, m_bitCount[0]);
    little_endian::PutU32(length + 4, m_bitCount[1]);
    // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the bit count.
    const std::uint32_t used = (m_bitCount[0] >> 3) & 0x3f;
    // Leaves 8 bytes for the length: 3 bytes used need 53 of padding (3 + 53 + 8 = 64), while 56
    // used need 64 and fill a further block. The result is never above 64, the size of pad.
    const std::uint32_t padding = used < 56 ? 56 - used : 120 - used;
    std::uint8_t pad[64] = {0x80};
    Update(pad, padding);
    Update(length, 8);

    static constexpr char kHex[] = "0123456789abcdef";
    for (int word = 0; word < 4; ++word) {
        for (int byte = 0; byte < 4; ++byte) {
            // Each word gives its lowest byte first, so 0x67452301 would print as "01234567".
            const std::uint8_t b = static_cast<std::uint8_t>(m_digest[word] >> (8 * byte));
            *out++ = kHex[b >> 4];
            *out++ = kHex[b & 0x0f];
        }
    }
    *out = '\0';
}

void CMD5Checksum::Transform(const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i) x[i] = little_endian::U32(block + 4 * i);
    std::uint32_t a = m_digest[0], b = m_digest[1], c = m_digest[2], d = m_digest[3];
    // Four rounds of 16 steps; each round has its own mixing function f and its own order k of
    // reading the block's words.
    for (int i = 0; i < 64; ++i) {
        std::uint32_t f;
        int k;
        if (i < 16) {
            f = (b & c) | (~b & d);
            k = i;
        } else if (i < 32) {
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
        } else if (i < 48) {
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
        } else {
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
        }
        const std::uint32_t rotated = RotateLeft(a + f + kSine[i] + x[k], kShift[i]);
        a = d;
        d = c;
        c = b;
        b += rotated;
    }
    // The block's result is added to the previous digest, which chains the blocks.
    m_digest[0] += a;
    m_digest[1] += b;
    m_digest[2] += c;
    m_digest[3] += d;
}

void Md5Hex(const std::uint8_t* bytes, std::uint32_t count, char* out) {
    CMD5Checksum md5;
    md5.Update(bytes, count);
    md5.FinalHex(out);
}
