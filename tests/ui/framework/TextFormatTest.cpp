// Filling the conversions of translated texts never reads an argument that was not given.

#include <gtest/gtest.h>

#include "ui/framework/TextFormat.h"

namespace {

struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(TextFormatTest, ConversionsTakeTheirArgumentsInOrder) {
    // A conversion with no argument left, or one of the wrong type, stays in the text as written:
    // "%d of %d" with 1 gives "1 of %d". Unsupported conversions use up no argument, so in "%x %n
    // %d" the 7 still reaches the %d.
    const FormatCase kCases[] = {
        {"%d V", {120LL}, "120 V"},
        {"Power outage on %s", {QStringLiteral("12/9/2026")}, "Power outage on 12/9/2026"},
        {"%s %s", {QStringLiteral("a"), QStringLiteral("b")}, "a b"},
        {"%ld minutes", {-3LL}, "-3 minutes"},
        {"100 %%", {}, "100 %"},
        {"%d of %d", {1LL}, "1 of %d"},
        {"%s", {5LL}, "%s"},
        {"%d", {QStringLiteral("x")}, "%d"},
        {"%x %n %d", {7LL}, "%x %n 7"},
        {"trailing %", {}, "trailing %"},
    };
    for (const FormatCase& c : kCases) {
        EXPECT_EQ(FormatText(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected))
            << c.format;
    }
}

}  // namespace
