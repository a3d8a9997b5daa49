/*
 * Checks Base64Encode against known pairs covering each padding length, then against bytes above
 * 0x7F, zero bytes and all 256 byte values, and last for long output without line breaks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maker/Base64Encode.h"

namespace {

TEST(Base64Encode, Rfc4648Vectors) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [input, encoded] : vectors) EXPECT_EQ(Base64Encode(input), encoded) << input;
}

// A sign-extended char would spill ones into neighbouring groups: 0x80 must split into 100000 and
// 000000, giving "gA".
TEST(Base64Encode, HighBytesAreUnsigned) {
    EXPECT_EQ(Base64Encode("\x80"), "gA==");
    EXPECT_EQ(Base64Encode("\xfb\xff"), "+/8=");
    EXPECT_EQ(Base64Encode("\xff\xfe\xfd"), "//79");
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    EXPECT_EQ(Base64Encode(std::string("\0\0\0", 3)), "AAAA");

    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    EXPECT_EQ(Base64Encode(everyByte),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4OTo7PD0+"
              "P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9"
              "fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmqq6ytrq+wsbKztLW2t7i5uru8"
              "vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7"
              "/P3+/w==");
}

TEST(Base64Encode, NoLineBreaksAtAnyLength) {
    const std::string encoded = Base64Encode(std::string(1000, 'x'));
    // 1000 bytes make 334 groups of three, the last one padded, and 334 * 4 is 1336.
    EXPECT_EQ(encoded.size(), 1336u);
    EXPECT_EQ(encoded.find_first_of("\r\n"), std::string::npos);
}

}  // namespace
