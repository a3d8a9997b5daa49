// The locale rule and the fonts each control makes from it.

#include <gtest/gtest.h>

#include <QFontInfo>
#include <functional>

#include "ControlTestSupport.h"
#include "tests/support/TestEnv.h"
#include "ui/base/LocaleClass.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CLinkButton.h"
#include "ui/controls/CMenuTxt.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

using namespace controltest;

namespace {

// Follows a font from the locale's name to the pixels a control asks for. The name selects a
// locale class, the class a character set, and a FontSpec built from these becomes a QFont through
// MakeFont. The first tests check these steps alone; the fixture's tests then name a locale
// through the environment, create controls or call their font functions, and compare the result.
// The locale is read when a font is made, so a test must set the variable before it creates a
// control.
const QString kArial = QStringLiteral("Arial");
const QString kJapanese = kFaceJapanese.toString();
const QString kMsSansSerif = QStringLiteral("MS Sans Serif");

// The whole name has to match, code page and letter case included. Polish with 1250 is Central
// European but with 1252 Western, and a lower-case Japanese name is Western too. Sharing a code
// page is not enough either: Czech with 1250 stays Western.
TEST(LocaleRule, ExactNamesChooseTheClassAndCharacterSet) {
    struct Case {
        const char* name;
        LocaleClass localeClass;
        int charSet;
    };
    const Case cases[] = {
        {"Japanese_Japan.932", LocaleClass::Japanese, 128},
        {"Polish_Poland.1250", LocaleClass::CentralEuropean, 238},
        {"Hungarian_Hungary.1250", LocaleClass::CentralEuropean, 238},
        {"Russian_Russia.1251", LocaleClass::Cyrillic, 204},
        {"Polish_Poland.1252", LocaleClass::Western, 0},
        {"Hungarian_Hungary.852", LocaleClass::Western, 0},
        {"Russian_Russia.866", LocaleClass::Western, 0},
        {"Japanese_Japan.1252", LocaleClass::Western, 0},
        {"Czech_Czech Republic.1250", LocaleClass::Western, 0},
        {"Ukrainian_Ukraine.1251", LocaleClass::Western, 0},
        {"japanese_japan.932", LocaleClass::Western, 0},
        {"English_United States.1252", LocaleClass::Western, 0},
        {"C", LocaleClass::Western, 0},
        {"", LocaleClass::Western, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.localeClass, LocaleClassOf(c.name)) << c.name;
        // The character set is derived from the class alone, so two names in one class cannot get
        // different sets.
        EXPECT_EQ(c.charSet, CharacterSetOf(LocaleClassOf(c.name))) << c.name;
    }
}

TEST(LocaleRule, IsLookedUpAfreshAtEveryFont) {
    testenv::ScopedEnv env;
    env.Set("VELUNDER_LOCALE_NAME", "Russian_Russia.1251");
    EXPECT_EQ(LocaleClass::Cyrillic, GetLocaleClass());
    EXPECT_EQ(204, LocaleFont(kFaceArial, 15, kWeightNormal).charSet);
    // A second name within the same process must take effect at once; a class or character set
    // remembered from the first lookup would still give Cyrillic and 204 here.
    env.Set("VELUNDER_LOCALE_NAME", "Japanese_Japan.932");
    EXPECT_EQ(LocaleClass::Japanese, GetLocaleClass());
    EXPECT_EQ(128, LocaleFont(kFaceArial, 15, kWeightNormal).charSet);
}

TEST(FontFaces, ResolveToTheFontsOnThisMachine) {
    // This test has no fixture to install the fonts and must not rely on another suite having run
    // first.
    InstallTestFonts();
    struct Case {
        QString face;
        int pixels;
        QString family;
        int resolvedPixels;
    };
    // The faces scale differently. Arial loses 2 pixels, 15 to 13 and 21 to 19, while the Japanese
    // face keeps its 13. The last face is raised from 9 to 11 but keeps 16 unchanged.
    const Case cases[] = {
        // A 15-pixel Arial cell holds 13-pixel characters.
        {kArial, 15, "Liberation Sans", 13},
        {kArial, 21, "Liberation Sans", 19},
        {kJapanese, 13, "Noto Sans CJK JP", 13},
        // The bitmap face never went below its 8-point size.
        {kMsSansSerif, 9, "Liberation Sans", 11},
        {kMsSansSerif, 16, "Liberation Sans", 16},
    };
    for (const Case& c : cases) {
        FontSpec wanted;
        wanted.face = c.face;
        wanted.pixelHeight = c.pixels;
        wanted.weight = kWeightBold;
        const QFont font = MakeFont(wanted);
        // QFontInfo reports the font Qt really picked, whereas QFont only repeats the request, so
        // a missing font or substitute shows up here.
        const QFontInfo info(font);
        EXPECT_EQ(c.family, info.family()) << c.face.toStdString();
        EXPECT_EQ(c.resolvedPixels, info.pixelSize()) << c.face.toStdString();
        EXPECT_EQ(QFont::Bold, info.weight()) << c.face.toStdString();
    }
}

// The font each control makes in each locale class, as (face, cell pixels, weight, character set).
class ControlFontTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallTestFonts(); }
    // The page is never shown: a control has its font as soon as it is created.
    TestPage page;
    testenv::ScopedEnv env;
};

TEST_F(ControlFontTest, TextsMakeTheirFontFromTheLocaleWhenCreated) {
    struct Case {
        const char* locale;
        std::function<CTextControl*()> make;
        bool bold;
        FontSpec expected;
    };
    // Texts keep the Arial face in Japanese and mostly shrink the cell from 15 to 13, but CMenuTxt
    // stays at 15. The bold flag turns CStanTxt from 400 to 700, while CStatusTxt is 700 without
    // it.
    const Case cases[] = {
        {"English_United States.1252", [] { return new CStanTxt; }, false, {kArial, 15, 400, 0}},
        {"Russian_Russia.1251", [] { return new CStanTxt; }, false, {kArial, 15, 400, 204}},
        {"Japanese_Japan.932", [] { return new CStanTxt; }, false, {kArial, 13, 400, 128}},
        {"Japanese_Japan.932", [] { return new CStanTxt; }, true, {kArial, 13, 700, 128}},
        {"Polish_Poland.1250", [] { return new CStatusTxt; }, false, {kArial, 15, 700, 238}},
        {"Japanese_Japan.932", [] { return new CStatusTxt; }, false, {kArial, 13, 700, 128}},
        {"Japanese_Japan.932", [] { return new CMenuTxt; }, false, {kArial, 15, 700, 128}},
    };
    for (const Case& c : cases) {
        // Has to come before Create, which is where the control makes its font from the locale.
        env.Set("VELUNDER_LOCALE_NAME", c.locale);
        std::unique_ptr<CTextControl> text(c.make());
        text->Create("Text", ctlstyle::Visible, RectFromLTRB(255, 110, 770, 160), &page,
                     kNoControlId, c.bold);
        EXPECT_EQ(c.expected, text->UsedFont()) << c.locale;
        // UsedFont holds the cell height and the Qt font the character height, so the expected
        // spec goes through MakeFont first: a 15-pixel cell is compared as 13.
        EXPECT_EQ(MakeFont(c.expected).pixelSize(), text->font().pixelSize()) << c.locale;
        EXPECT_EQ(c.expected.weight, text->font().weight()) << c.locale;
    }
}

TEST_F(ControlFontTest, ButtonsAndListsUseTheJapaneseFaceInTheJapaneseClass) {
    struct Case {
        const char* name;
        std::function<FontSpec(LocaleClass)> font;
        LocaleClass localeClass;
        FontSpec expected;
    };
    const Case cases[] = {
        {"link", CLinkButton::TextFont, LocaleClass::Western, {kArial, 15, 700, 0}},
        {"link", CLinkButton::TextFont, LocaleClass::CentralEuropean, {kArial, 15, 700, 238}},
        {"link", CLinkButton::TextFont, LocaleClass::Japanese, {kJapanese, 13, 700, 128}},
        {"XP", CXPButton::TextFont, LocaleClass::Cyrillic, {kArial, 15, 700, 204}},
        {"XP", CXPButton::TextFont, LocaleClass::Japanese, {kJapanese, 13, 700, 128}},
        {"list", CQelCombo::TextFont, LocaleClass::Western, {kMsSansSerif, 9, 700, 0}},
        {"list", CQelCombo::TextFont, LocaleClass::Japanese, {kJapanese, 13, 700, 128}},
    };
    // Gives one locale name for each class used above. A case with a class not listed here would
    // make at() throw.
    const std::map<LocaleClass, const char*> names = {
        {LocaleClass::Western, "English_United States.1252"},
        {LocaleClass::CentralEuropean, "Hungarian_Hungary.1250"},
        {LocaleClass::Cyrillic, "Russian_Russia.1251"},
        {LocaleClass::Japanese, "Japanese_Japan.932"}};
    for (const Case& c : cases) {
        // The class is passed to the font function and the environment names a locale of that same
        // class, so the two sources cannot contradict each other.
        env.Set("VELUNDER_LOCALE_NAME", names.at(c.localeClass));
        EXPECT_EQ(c.expected, c.font(c.localeClass)) << c.name << " " << names.at(c.localeClass);
    }
}

TEST_F(ControlFontTest, CheckBoxesRadiosAndListsInTheJapaneseClass) {
    env.Set("VELUNDER_LOCALE_NAME", "Japanese_Japan.932");
    CCheckBox box;
    box.Create("Quiet hours", ctlstyle::Visible, RectFromLTRB(275, 290, 510, 310), &page, 32809);
    CRadio radio;
    radio.Create("Always on", ctlstyle::Visible, RectFromLTRB(255, 170, 770, 200), &page, 32806);
    CQelCombo list;
    list.Create(ctlstyle::Visible, RectFromLTRB(510, 290, 620, 400), &page, 32810);
    // The casts give the three controls one common pointer type, which a braced list in a
    // range-for needs.
    for (const QWidget* w : {static_cast<QWidget*>(&box), static_cast<QWidget*>(&radio),
                             static_cast<QWidget*>(&list)}) {
        // family() returns the face that was asked for; the last check in this loop looks at the
        // font it resolves to.
        EXPECT_EQ(kJapanese, w->font().family());
        EXPECT_EQ(13, w->font().pixelSize());
        EXPECT_EQ(QFont::Bold, w->font().weight());
        EXPECT_EQ("Noto Sans CJK JP", QFontInfo(w->font()).family());
    }
}

}  // namespace
