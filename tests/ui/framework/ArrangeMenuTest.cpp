// The menu layout for basic and advanced UPSes, with an English and a translated bundle.

#include <QDir>

#include "UiTestSupport.h"
#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CMenuTxt.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"

namespace {

using Item = PageMenu::Item;

// Checks where the page menu puts its entries and which of them show, for the basic and the
// advanced layout, each with English and translated texts. A case names the layout and the bundle;
// the fixture loads the bundle before the test starts the application, then ArrangeMenu gets a
// status word and the resulting geometry is compared with this struct. A second test runs over the
// same cases and checks that visible entries stay inside their group's panel.
struct Expected {
    QRect settingsHeader, infoHeader, options, runtime, outlets, help, techData, about;
    QRect settingsIcon, infoIcon;
    bool feedbackShown;
    QRect feedback;  // where Feedback lies when shown
};

// The advanced flag becomes StatusAdvancedUps in the status word, while the english flag decides
// in SetUp which resource bundle is loaded.
struct LayoutCase {
    const char* name;
    bool advanced;
    bool english;
    Expected expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in place of its raw
// bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// The rectangles are filled in by position, so their order must match the fields of Expected.
// Entries are 15 high and 19 apart, the first one 29 below its header's top: 102 + 29 = 131, then
// 150 and 169. Without Feedback, About moves up one row, from 291 to 272 in the basic layout. In
// the advanced layout three free rows lie between Runtime at 254 and Outlets at 330.
const LayoutCase kLayouts[] = {
    // With Outlets shown (as below) the basic layout holds it under Runtime, and the information
    // group lies a row lower.
    {"BasicEnglish",
     false,
     true,
     {RectFromLTRB(55, 102, 280, 125), RectFromLTRB(55, 205, 280, 228),
      RectFromLTRB(70, 131, 240, 146), RectFromLTRB(70, 150, 240, 165),
      RectFromLTRB(70, 169, 240, 184), RectFromLTRB(70, 234, 240, 249),
      RectFromLTRB(70, 253, 240, 268), RectFromLTRB(70, 291, 240, 306),
      RectFromLTRB(10, 98, 34, 122), RectFromLTRB(10, 200, 34, 224), true,
      RectFromLTRB(70, 272, 240, 287)}},
    {"BasicTranslated",
     false,
     false,
     {RectFromLTRB(55, 102, 280, 125), RectFromLTRB(55, 205, 280, 228),
      RectFromLTRB(70, 131, 240, 146), RectFromLTRB(70, 150, 240, 165),
      RectFromLTRB(70, 169, 240, 184), RectFromLTRB(70, 234, 240, 249),
      RectFromLTRB(70, 253, 240, 268), RectFromLTRB(70, 272, 240, 287),
      RectFromLTRB(10, 98, 34, 122), RectFromLTRB(10, 200, 34, 224), false, QRect()}},
    {"AdvancedEnglish",
     true,
     true,
     {RectFromLTRB(55, 206, 280, 229), RectFromLTRB(55, 360, 280, 383),
      RectFromLTRB(70, 235, 240, 250), RectFromLTRB(70, 254, 240, 269),
      RectFromLTRB(70, 330, 240, 345), RectFromLTRB(70, 389, 240, 404),
      RectFromLTRB(70, 408, 240, 423), RectFromLTRB(70, 446, 240, 461),
      RectFromLTRB(10, 202, 34, 226), RectFromLTRB(10, 355, 34, 379), true,
      RectFromLTRB(70, 427, 240, 442)}},
    {"AdvancedTranslated",
     true,
     false,
     {RectFromLTRB(55, 206, 280, 229), RectFromLTRB(55, 360, 280, 383),
      RectFromLTRB(70, 235, 240, 250), RectFromLTRB(70, 254, 240, 269),
      RectFromLTRB(70, 330, 240, 345), RectFromLTRB(70, 389, 240, 404),
      RectFromLTRB(70, 408, 240, 423), RectFromLTRB(70, 427, 240, 442),
      RectFromLTRB(10, 202, 34, 226), RectFromLTRB(10, 355, 34, 379), false, QRect()}},
};

// UiTest is already a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ArrangeMenuTest : public uitest::UiTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // The bundle is changed here, before the test body calls StartApp, so that the pages are
        // built with the translated texts.
        if (!GetParam().english) UseTranslatedBundle();
    }
    void TearDown() override {
        // The base fixture finishes first, while the bundle is still loaded; only then is it
        // dropped.
        uitest::UiTest::TearDown();
        UnloadResourceLibrary();
    }
    void UseTranslatedBundle() {
        const QString dir = QStringLiteral(VELUNDER_TEST_NON_ENGLISH_DIR);
        // GTEST_SKIP returns from this helper only. The test body is still not run, because
        // GoogleTest checks for a skip after SetUp, and TearDown runs as usual.
        if (!QDir(dir).exists(QStringLiteral("vlnres.dll"))) GTEST_SKIP() << "no translated bundle";
        // The English bundle has to go and the path has to change before the load, which then
        // finds the folder given here as its only place to look.
        UnloadResourceLibrary();
        SetResourceLibrarySearchPath({dir});
        ASSERT_TRUE(LoadResourceLibrary());
        // Stops the case if English is still in use, as its expected rectangles hold only for a
        // translated bundle.
        ASSERT_FALSE(IsEnglishUi());
    }
};

TEST_P(ArrangeMenuTest, EntriesTakeTheirPlacesAndBitsDecideWhatShows) {
    const LayoutCase& c = GetParam();
    ASSERT_TRUE(StartApp());
    CVelunderView* page = Pages().Page(PageStatus);
    PageMenu& menu = page->Menu();
    auto item = [&](Item i) { return menu.ItemControl(i); };
    // isVisibleTo asks whether the entry would show if the page did, so the answer does not depend
    // on the page being in front.
    auto shown = [&](QWidget* w) { return w->isVisibleTo(page); };

    // Voltage, outlets and self-test on: every entry the layout offers shows.
    const std::uint32_t word = (c.advanced ? StatusAdvancedUps : 0u) | StatusSelfTestInUse |
                               StatusOutletControl | StatusNormalVoltageUps;
    page->ArrangeMenu(word);

    const Expected& e = c.expected;
    EXPECT_EQ(page->IsAdvancedMenu(), c.advanced);
    EXPECT_EQ(menu.Header(PageMenu::Settings)->geometry(), e.settingsHeader);
    EXPECT_EQ(menu.Header(PageMenu::Info)->geometry(), e.infoHeader);
    EXPECT_EQ(item(PageMenu::Options)->geometry(), e.options);
    EXPECT_EQ(item(PageMenu::Runtime)->geometry(), e.runtime);
    EXPECT_EQ(item(PageMenu::Outlets)->geometry(), e.outlets);
    EXPECT_EQ(item(PageMenu::Help)->geometry(), e.help);
    EXPECT_EQ(item(PageMenu::TechData)->geometry(), e.techData);
    EXPECT_EQ(item(PageMenu::About)->geometry(), e.about);
    EXPECT_EQ(menu.GroupIcon(PageMenu::Settings)->geometry(), e.settingsIcon);
    EXPECT_EQ(menu.GroupIcon(PageMenu::Info)->geometry(), e.infoIcon);
    EXPECT_EQ(shown(item(PageMenu::Feedback)), e.feedbackShown);
    // With a translated bundle Feedback is hidden and its expected rectangle is empty, so its
    // place is not compared.
    if (e.feedbackShown) {
        EXPECT_EQ(item(PageMenu::Feedback)->geometry(), e.feedback);
    }

    // The casts give the braced list a single element type, without which the loop could not
    // deduce it.
    for (QWidget* w : {static_cast<QWidget*>(menu.Header(PageMenu::Monitor)),
                       static_cast<QWidget*>(menu.GroupIcon(PageMenu::Monitor)),
                       static_cast<QWidget*>(item(PageMenu::Performance)),
                       static_cast<QWidget*>(item(PageMenu::Status)),
                       static_cast<QWidget*>(item(PageMenu::SelfTest)),
                       static_cast<QWidget*>(item(PageMenu::Alarm)),
                       static_cast<QWidget*>(item(PageMenu::Sensitivity)),
                       static_cast<QWidget*>(item(PageMenu::Voltage))}) {
        // The status word has the self-test and voltage bits set in both layouts, so in the basic
        // one these entries must stay hidden in spite of their bits.
        EXPECT_EQ(shown(w), c.advanced);
    }
    EXPECT_TRUE(shown(item(PageMenu::Outlets)));
    EXPECT_TRUE(page->ArePowerPanelsShown());

    // Without the capability bits their entries go; without a power source the panels go.
    page->ArrangeMenu((c.advanced ? StatusAdvancedUps : 0u) | StatusNoPowerSource);
    // In the basic layout only Outlets changes here; self-test and voltage were hidden before.
    EXPECT_FALSE(shown(item(PageMenu::Outlets)));
    EXPECT_FALSE(shown(item(PageMenu::SelfTest)));
    EXPECT_FALSE(shown(item(PageMenu::Voltage)));
    EXPECT_FALSE(page->ArePowerPanelsShown());
}

// Every entry the layout shows lies inside the panel its group is drawn on, with Outlets shown or
// not: no entry is drawn over another group's entries.
TEST_P(ArrangeMenuTest, EveryEntryLiesInsideItsGroupsPanel) {
    const LayoutCase& c = GetParam();
    ASSERT_TRUE(StartApp());
    CVelunderView* page = Pages().Page(PageStatus);
    PageMenu& menu = page->Menu();
    struct GroupItems {
        PageMenu::Group group;
        std::vector<Item> items;
    };
    const GroupItems kGroupItems[] = {
        {PageMenu::Monitor, {PageMenu::Performance, PageMenu::Status, PageMenu::SelfTest}},
        {PageMenu::Settings,
         {PageMenu::Options, PageMenu::Runtime, PageMenu::Alarm, PageMenu::Sensitivity,
          PageMenu::Voltage, PageMenu::Outlets}},
        {PageMenu::Info, {PageMenu::Help, PageMenu::TechData, PageMenu::Feedback, PageMenu::About}},
    };
    // Outlets off, then on: the second call arranges a menu that has already been arranged, so
    // both results must come from the word alone.
    for (const std::uint32_t outlets : {0u, StatusOutletControl}) {
        page->ArrangeMenu((c.advanced ? StatusAdvancedUps : 0u) | StatusSelfTestInUse |
                          StatusNormalVoltageUps | outlets);
        // Fetched after each ArrangeMenu, since the panels belong to the layout just made. They
        // are indexed by group below, so the group values must stay within 0 to 2.
        const std::array<QRect, 3> panels = MenuGroupPanels(page->Ground());
        for (const GroupItems& g : kGroupItems) {
            for (const Item i : g.items) {
                QWidget* entry = menu.ItemControl(i);
                // Hidden entries may keep any place, so only visible ones are compared.
                if (!entry->isVisibleTo(page)) continue;
                EXPECT_TRUE(panels[g.group].contains(entry->geometry()))
                    << "entry " << i << " outside group " << g.group << " with outlets " << outlets;
            }
        }
    }
}

// The case name ends the test's name, as in BasicEnglish, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, ArrangeMenuTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
