/*
 * Checks MD5 digests against known values, through the one-call Md5Hex and through CMD5Checksum
 * fed in pieces. The inputs concentrate on where an implementation can slip: the 64-byte block
 * edge, the padding, embedded NUL bytes and data left over between two updates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/MD5Checksum.h"

namespace {

// The buffer holds 32 hex digits and the closing NUL that the conversion to std::string relies on.
std::string Hex(const std::string& bytes) {
    char out[33];
    Md5Hex(reinterpret_cast<const std::uint8_t*>(bytes.data()),
           static_cast<std::uint32_t>(bytes.size()), out);
    return out;
}

// Bytes 3, 10, 17, ... (i * 7 + 3 modulo 256): every length gets different content.
std::string Pattern(std::size_t length) {
    std::string bytes;
    // The mask keeps the value in one byte: i = 36 gives 255, and i = 37 gives 262, which becomes
    // 6.
    for (std::size_t i = 0; i < length; ++i) bytes.push_back(static_cast<char>((i * 7 + 3) & 0xff));
    return bytes;
}

TEST(MD5Checksum, Rfc1321TestSuite) {
    const std::vector<std::pair<std::string, std::string>> suite = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : suite) EXPECT_EQ(Hex(input), digest) << '"' << input << '"';
}

// 55 bytes plus the 0x80 byte and the 8 length bytes fill one block of 64 exactly, so 55 is the
// longest input that needs no further block.
TEST(MD5Checksum, LengthsAroundThePaddingBoundary) {
    // From 56 bytes on, the length no longer fits the last block and padding takes a second one.
    const std::vector<std::pair<std::size_t, std::string>> cases = {
        {55, "52c0e574e1198de5fe3f8f11440dcb1b"}, {56, "46c9907fc908ee68b1e7b8e71286a518"},
        {63, "a62f6d59e837867693f042f5b8f5a236"}, {64, "7160b8fb5e9e4023d549c3971fbaeead"},
        {65, "70bd662e7aefbda85a0f7244167b7897"},
    };
    for (const auto& [length, digest] : cases) EXPECT_EQ(Hex(Pattern(length)), digest) << length;
}

TEST(MD5Checksum, DigestsExactlyTheGivenBytesNulsIncluded) {
    // The explicit length keeps the bytes behind the NUL; without it the string would be just
    // "ab".
    EXPECT_EQ(Hex(std::string("ab\0cd", 5)), "5d622b3d4d8cc07754fd386e7f29326e");
    // A million bytes are exactly 15625 blocks, so the final block holds nothing but padding.
    EXPECT_EQ(Hex(std::string(1000000, 'a')), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(MD5Checksum, PiecewiseUpdatesGiveTheSameDigest) {
    const std::string input = Pattern(200);
    const std::string whole = Hex(input);
    // The splits leave the first update short of, at or past a block edge. With 55, the second
    // update has 145 bytes: 9 complete the first block, two more blocks follow and 8 bytes wait
    // for the final step.
    for (const std::size_t split : {1u, 55u, 63u, 64u, 65u, 128u, 199u}) {
        // A new object for each split, because the digest state builds up over the updates.
        CMD5Checksum md5;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(input.data());
        md5.Update(bytes, static_cast<std::uint32_t>(split));
        md5.Update(bytes + split, static_cast<std::uint32_t>(input.size() - split));
        char out[33];
        md5.FinalHex(out);
        EXPECT_EQ(std::string(out), whole) << "split at " << split;
    }
}

}  // namespace
