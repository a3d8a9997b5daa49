// How the NUT set-up reads NUT's files and nut-scanner's findings: what counts as a mode, a UPS
// section and a scanned UPS.

#include <gtest/gtest.h>

#include "service/NutSetupText.h"

namespace service::nutsetup {
namespace {

TEST(NutSetupText, TheModeIsTheLastModeLineOutsideComments) {
    // Quotes and blanks around the value are dropped, a later line wins over an earlier one, and
    // MODEL=x is not taken for a mode though it begins with the same letters.
    const struct {
        const char* text;
        std::optional<std::string> mode;
    } cases[] = {
        {"# MODE=standalone\nMODE=none\n", "none"}, {"MODE=\"none\"\n", "none"},
        {"  MODE = netserver\n", "netserver"},      {"MODE=none\nMODE=standalone\n", "standalone"},
        {"#MODE=none\nMODEL=x\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(NutMode(c.text), c.mode) << c.text;
    // The line is replaced where it stands and its neighbours are kept; a text without a mode line
    // gets one at its end, after an empty line.
    EXPECT_EQ(WithMode("# note\nMODE=none\n# after\n", "standalone"),
              "# note\nMODE=standalone\n# after\n");
    EXPECT_EQ(WithMode("# no mode\n", "netserver"), "# no mode\n\nMODE=netserver\n");
}

TEST(NutSetupText, SectionsAreBracketedWordsOnTheirOwnLine) {
    // Names come back without brackets or blanks, in the order of the file.
    EXPECT_EQ(UpsSections("maxretry = 3\n# [commented]\n[one]\n\tdriver = x\n  [two]  \n"),
              (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(UpsSections("maxretry = 3\n#[myups]\n").empty());
}

TEST(NutSetupText, ScannedUpsesNeedADriverAndKeepTheirOptionsUnquoted) {
    // The line before the first section is ignored, and nutdev2 is dropped for having no driver,
    // so nutdev3 becomes the second UPS found.
    const auto found = ParseScan(
        "Scanning USB bus.\n[nutdev1]\n\tdriver = \"usbhid-ups\"\n\tport = \"auto\"\n"
        "[nutdev2]\n\tport = \"auto\"\n[nutdev3]\n\tdriver = \"blazer_usb\"\n"
        "\tproduct = \"A \\\"quoted\\\" name\"\n");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].name, "nutdev1");
    EXPECT_EQ(found[0].Option("port"), "auto");
    EXPECT_EQ(found[1].name, "nutdev3");
    EXPECT_EQ(found[1].Option("product"), "A \"quoted\" name");
    // No vendor was scanned, so desc is the product alone, and the missing port gets no line.
    EXPECT_EQ(UpsSection(found[1]),
              "[nutdev3]\n\tdriver = \"blazer_usb\"\n\tdesc = \"A \\\"quoted\\\" name\"\n")
        << "quoted again as NUT reads it";
}

}  // namespace
}  // namespace service::nutsetup
