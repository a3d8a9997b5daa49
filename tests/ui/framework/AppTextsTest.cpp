// The application's descriptions of the product and the system, and its other shared answers.

#include "UiTestSupport.h"

namespace {

// Checks the texts the application object puts together from resources, stored settings and
// environment variables. The application is started once per test, and the tests then change a
// setting or variable and ask again, so the answers must be worked out at each call and not kept
// from the start.
class AppTextsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_TRUE(StartApp());
    }
};

TEST_F(AppTextsTest, ProductDescriptionNamesTheVersionOrSaysItIsUnknown) {
    EXPECT_EQ(App().ProductDescription(),
              LoadText(IDS_PRODUCT_NAME) + " " + LoadText(IDS_VERSION_UNKNOWN));
    // No restart follows, so the version must be read when the description is asked for.
    SetString(settings::kProductKey, settings::kVersion, "2.01.100");
    EXPECT_EQ(App().ProductDescription(), LoadText(IDS_PRODUCT_NAME) + " 2.01.100");
}

TEST_F(AppTextsTest, SystemDescriptionByKindWithVersionNumbers) {
    // The first number is the kind and does not appear in the text; the rest are major, minor and
    // build. For Windows 98 the build keeps its low 16 bits: 67766222 - 1034 * 65536 = 1998.
    const std::pair<const char*, QString> kCases[] = {
        {"2.5.1.2600", LoadText(IDS_OS_XP) + " (5.1.2600)"},
        {"1.4.10.67766222", LoadText(IDS_OS_98) + " (4.10.1998)"},  // build cut to 16 bits
        {"2.5.2.3790", LoadText(IDS_OS_SERVER_2003) + " (5.2.3790)"},
        {"2.10.0.19045", LoadText(IDS_OS_VISTA_OR_LATER) + " (10.0.19045)"},
        {"2.4.0.1381", LoadText(IDS_NOT_AVAILABLE)},  // Windows NT 4.0 has no name of its own
        {"0.3.10.0", LoadText(IDS_NOT_AVAILABLE)},
    };
    for (const auto& [version, text] : kCases) {
        SetEnv("VELUNDER_OS_VERSION", version);
        EXPECT_EQ(App().OsDescription(), text) << version;
    }
}

TEST_F(AppTextsTest, TechnicalDataTextsAndCountry) {
    // A value that was never stored reads as an empty text.
    EXPECT_EQ(App().TechDataText(settings::kUPSModel), "");
    SetString(settings::kTechnicalDataKey, settings::kUPSModel, "QEL OVRA 1500");
    EXPECT_EQ(App().TechDataText(settings::kUPSModel), "QEL OVRA 1500");

    SetEnv("VELUNDER_COUNTRY", "DE");
    EXPECT_EQ(App().CountryName(), "DE");
}

TEST_F(AppTextsTest, DocumentsAndAddressesOpenInTheUsersApplication) {
    EXPECT_TRUE(App().OpenDocument("https://www.example.com/ups"));
    // The launcher notes the address, which is how the test sees what would be opened.
    ASSERT_EQ(m_launcher.opened.size(), 1u);
    EXPECT_EQ(m_launcher.opened[0], "https://www.example.com/ups");
}

}  // namespace
