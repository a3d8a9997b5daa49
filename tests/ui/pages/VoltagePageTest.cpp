// The voltage page on the simulated UPS: lists made from the UPS's ranges, a user's choice of
// transfer voltages, Apply and Cancel, the rights that enable each list, the intro text, a range
// that changes at the UPS, and a value the UPS refuses.

#include "UpsSettingsTestSupport.h"
#include "ui/controls/CStanTxt.h"
#include "ui/framework/TextFormat.h"
#include "ui/pages/CVoltage.h"

namespace {

using uitest::SettingsButtons;

constexpr std::uint8_t kAction = 5;
constexpr std::uint8_t kChoice = 7;

class VoltagePageTest : public uitest::UpsSettingsTest {
protected:
    CVoltage* Start() {
        CVoltage* page = Open<CVoltage>(PageVoltage);
        EXPECT_NE(page, nullptr);
        return page;
    }
    static QString Volts(int volts) { return FormatText(LoadText(IDS_FMT_VOLTS), {volts * 1LL}); }
    static QString Intro(long long second, long long first, long long nominal, long long input) {
        return FormatText(LoadText(IDS_FMT_VOLTAGE_INTRO), {second, first, nominal, input});
    }
};

TEST_F(VoltagePageTest, ListsHoldTheUpsRangesWithItsVoltagesSelected) {
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->FirstList()->count(), 12);
    EXPECT_EQ(page->FirstList()->itemText(0), Volts(121));
    EXPECT_EQ(page->FirstList()->itemText(11), Volts(132));
    EXPECT_EQ(page->FirstList()->currentText(), Volts(127));
    ASSERT_EQ(page->SecondList()->count(), 13);
    EXPECT_EQ(page->SecondList()->itemText(0), Volts(88));
    EXPECT_EQ(page->SecondList()->currentText(), Volts(97));
    EXPECT_EQ(page->Edited(), page->Stored());
    EXPECT_EQ(page->IntroText()->Text(), Intro(97, 127, 120, 120));
    // No defaults: the button is hidden.
    EXPECT_FALSE(page->DefaultsButton()->isVisible());
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
}

TEST_F(VoltagePageTest, ListsAreWiderInTheJapaneseLocale) {
    struct Case {
        const char* locale;
        int right;
    };
    for (const Case& c :
         {Case{"English_United States.1252", 740}, Case{"Japanese_Japan.932", 760}}) {
        SCOPED_TRACE(c.locale);
        SetEnv("VELUNDER_LOCALE_NAME", c.locale);
        CVoltage* page = Start();
        ASSERT_TRUE(page);
        for (auto [list, top] : {std::pair{page->FirstList(), 205}, {page->SecondList(), 235}}) {
            EXPECT_EQ(list->geometry().topLeft(), QPoint(650, top));
            EXPECT_EQ(list->geometry().right() + 1, c.right);
        }
        m_app.reset();
    }
}

TEST_F(VoltagePageTest, ChoosingAVoltageOffersApplyAndCancelUntilItIsChosenBack) {
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    const qint64 mark = UsageMark();
    Choose(page->FirstList(), 9);  // 130 V
    EXPECT_EQ(page->Edited().first, 130);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
    Choose(page->SecondList(), 2);  // 90 V
    Choose(page->FirstList(), 6);   // 127 V, as stored
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
    Choose(page->SecondList(), 9);  // 97 V, as stored
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    EXPECT_EQ(
        UsageSince(mark),
        Records({{kChoice, 49, 130}, {kChoice, 50, 90}, {kChoice, 49, 127}, {kChoice, 50, 97}}));
}

TEST_F(VoltagePageTest, ApplyWritesBothVoltagesToTheUps) {
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    Choose(page->FirstList(), 9);
    Choose(page->SecondList(), 2);
    const qint64 mark = UsageMark();
    Click(page->ApplyButton());
    EXPECT_EQ(Variable("input.transfer.high"), "130");
    EXPECT_EQ(Variable("input.transfer.low"), "90");
    EXPECT_EQ(page->Stored(), page->Edited());
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 11, 44}}));
    Tick();
    EXPECT_EQ(page->IntroText()->Text(), Intro(90, 130, 120, 120));
}

TEST_F(VoltagePageTest, CancelSelectsTheStoredVoltagesAgain) {
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    Choose(page->FirstList(), 0);
    Choose(page->SecondList(), 12);
    const qint64 mark = UsageMark();
    Click(page->CancelButton());
    EXPECT_EQ(page->FirstList()->currentText(), Volts(127));
    EXPECT_EQ(page->SecondList()->currentText(), Volts(97));
    EXPECT_EQ(page->Edited(), page->Stored());
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 11, 45}}));
    EXPECT_EQ(Variable("input.transfer.high"), "127");
}

TEST_F(VoltagePageTest, ListsFollowTheRightToChangeSettingsAndTheAdvancedUps) {
    struct Case {
        const char* admin;
        std::uint32_t advanced;
        bool first, second;
    };
    const Case kCases[] = {{"1", 1, true, true}, {"1", 0, false, true}, {"0", 1, false, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string("admin ") + c.admin + ", advanced " + std::to_string(c.advanced));
        SetEnv("VELUNDER_IS_ADMIN", c.admin);
        SetDword(settings::kSettingsKey, settings::kAdvancedUPS, c.advanced);
        CVoltage* page = Start();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->FirstList()->isEnabled(), c.first);
        EXPECT_EQ(page->SecondList()->isEnabled(), c.second);
        EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
        m_app.reset();
    }
}

TEST_F(VoltagePageTest, IntroShowsTheVoltagesReadBeforeTheFirstFailure) {
    const std::string ups = uitest::kSettingsUps;
    struct Case {
        std::string device;
        QString intro;
    };
    const Case kCases[] = {
        {ups, Intro(97, 127, 120, 120)},
        {Without(ups, "input.voltage.nominal"), Intro(97, 127, 0, 0)},
        {Without(ups, "input.voltage"), Intro(0, 0, 0, 0)},
    };
    ASSERT_TRUE(StartApp());
    auto* page = dynamic_cast<CVoltage*>(Pages().Page(PageVoltage));
    ASSERT_TRUE(page);
    for (const Case& c : kCases) {
        WriteUps(c.device);
        Tick();
        EXPECT_EQ(page->IntroText()->Text(), c.intro) << c.device;
    }
}

TEST_F(VoltagePageTest, AUpsWithoutItsRangesLeavesTheListsEmpty) {
    WriteUps(Without(uitest::kSettingsUps, "input.transfer.high.max"));
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->FirstList()->count(), 0);
    EXPECT_EQ(page->SecondList()->count(), 0);
    EXPECT_EQ(page->Stored(), CVoltage::Voltages{});
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
}

TEST_F(VoltagePageTest, AChoiceOutlivesALostAndFoundUps) {
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    Choose(page->SecondList(), 3);  // 91 V
    LoseAndFindUps();
    EXPECT_EQ(page->SecondList()->currentText(), Volts(91));
    EXPECT_EQ(page->Edited().second, 91);
    EXPECT_EQ(page->Stored().second, 97);
    Pages().ShowPage(PageVoltage, true);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
}

// The UPS narrows its range while the page is open: until communication is made again the lists
// keep their items and the UPS refuses a voltage outside its new range (a refusal the page does
// not report); then the lists are made from the new range, and the edit it no longer offers gives
// way to the UPS's own voltage.
TEST_F(VoltagePageTest, ARangeThatNarrowsAtTheUpsRemakesTheListsAtTheNextLink) {
    CVoltage* page = Start();
    ASSERT_TRUE(page);
    SetVariable("input.transfer.high.max", "128");
    Tick();
    EXPECT_EQ(page->FirstList()->count(), 12);
    EXPECT_EQ(page->Stored().firstMax, 132);
    EXPECT_FALSE(page->HasChanges());

    Choose(page->FirstList(), 9);  // 130 V, no longer within the UPS's range
    Click(page->ApplyButton());
    EXPECT_EQ(Variable("input.transfer.high"), "127");
    EXPECT_EQ(page->Stored().first, 130);
    EXPECT_FALSE(page->HasChanges());

    LoseAndFindUps();
    EXPECT_EQ(page->Stored().first, 127);
    EXPECT_EQ(page->Stored().firstMax, 128);
    ASSERT_EQ(page->FirstList()->count(), 8);
    EXPECT_EQ(page->FirstList()->itemText(7), Volts(128));
    EXPECT_EQ(page->FirstList()->currentText(), Volts(127));
    EXPECT_EQ(page->Edited(), page->Stored());
    Pages().ShowPage(PageVoltage, true);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
}

// The UPS's lowest first voltage moves from 121 to 125 while the page is open. At the next
// communication-established event the list is made from 125 on; a pending choice the new range
// still offers stays shown, one it does not gives way to the UPS's own voltage; and after Cancel
// every item the user picks writes the voltage it shows.
TEST_F(VoltagePageTest, ARangeThatMovesAtTheUpsLeavesEveryItemWritingTheVoltageItShows) {
    struct Case {
        const char* name;
        int chosenIndex;  // before the move; -1 for no choice
        int shown;        // after the move
        bool pending;
    };
    const Case kCases[] = {
        {"no choice", -1, 127, false},
        {"a choice the new range offers", 9, 130, true},
        {"a choice below the new range", 1, 127, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteUps(uitest::kSettingsUps);
        CVoltage* page = Start();
        ASSERT_TRUE(page);
        if (c.chosenIndex >= 0) Choose(page->FirstList(), c.chosenIndex);
        SetVariable("input.transfer.high.min", "125");
        LoseAndFindUps();
        Pages().ShowPage(PageVoltage, true);
        ASSERT_EQ(page->FirstList()->count(), 8);
        EXPECT_EQ(page->FirstList()->itemText(0), Volts(125));
        EXPECT_EQ(page->FirstList()->currentText(), Volts(c.shown));
        EXPECT_EQ(page->Edited().first, c.shown);
        EXPECT_EQ(Enabled(*page), (SettingsButtons{false, c.pending, c.pending}));

        Click(page->CancelButton());
        EXPECT_EQ(page->FirstList()->currentText(), Volts(127));
        Choose(page->FirstList(), page->FirstList()->findText(Volts(128)));
        EXPECT_EQ(page->Edited().first, 128);
        Click(page->ApplyButton());
        EXPECT_EQ(Variable("input.transfer.high"), "128");
        m_app.reset();
    }
}

}  // namespace
