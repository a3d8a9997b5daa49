// The outlet page on the simulated UPS: the selector of supported settings, a user's numbers,
// Apply, Cancel and Defaults, a user without the right to change settings, numbers that outlive a
// lost and found UPS, and a UPS that lacks the first setting.

#include "UpsSettingsTestSupport.h"
#include "ui/framework/TextFormat.h"
#include "ui/pages/COutlet.h"

namespace {

using uitest::SettingsButtons;
using Numbers = std::array<std::int32_t, COutlet::kSettingCount>;

// First field of a usage record: a press of Apply, Cancel or Defaults is expected as 5, a choice
// from either list as 7.
constexpr std::uint8_t kAction = 5;
constexpr std::uint8_t kChoice = 7;

// A test that needs particular numbers calls SetOutlets before Start, so that the page reads them
// as stored. Tests that skip SetOutlets rely on kSettingsUps holding 5 for all three settings.
class OutletPageTest : public uitest::UpsSettingsTest {
protected:
    // EXPECT is used because ASSERT works only in functions that return void. A failed open
    // therefore comes back as nullptr, and each test checks the pointer before using it.
    COutlet* Start() {
        COutlet* page = Open<COutlet>(PageOutlet);
        EXPECT_NE(page, nullptr);
        return page;
    }
    // A nullptr leaves that setting out of the UPS altogether.
    void SetOutlets(const char* one, const char* two, const char* three) {
        std::string ups = uitest::kSettingsUps;
        const char* values[] = {one, two, three};
        for (int i = 0; i < COutlet::kSettingCount; ++i) {
            const std::string name = "outlet." + std::to_string(i + 1) + ".setting";
            // The old line goes first, so a new value does not stand beside it and a nullptr
            // really removes the setting. Variables count from 1: i = 0 edits outlet.1.setting.
            ups = Without(ups, name);
            if (values[i]) ups += name + ": " + values[i] + "\n";
        }
        WriteUps(ups);
    }
    static QStringList Items(const CQelCombo& list) {
        QStringList items;
        for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
        return items;
    }
    static QString Number(int number) {
        return FormatText(LoadText(IDS_FMT_OUTLET_SETTING), {number * 1LL});
    }
    // Reads what the UPS itself holds, not the page's copy. A setting the UPS lacks is expected as
    // an empty string.
    std::vector<std::string> UpsNumbers() const {
        return {Variable("outlet.1.setting"), Variable("outlet.2.setting"),
                Variable("outlet.3.setting")};
    }
};

TEST_F(OutletPageTest, AUpsWithAllThreeSettingsOffersThemAndShowsTheFirst) {
    SetOutlets("3", "7", "10");
    COutlet* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(Items(*page->Selector()),
              (QStringList{LoadText(IDS_OUTLET_GROUP_1), LoadText(IDS_OUTLET_GROUP_2),
                           LoadText(IDS_OUTLET_GROUP_3)}));
    EXPECT_EQ(page->Selector()->currentIndex(), 0);
    EXPECT_EQ(FindControl(page, 32824), page->Selector());
    EXPECT_EQ(FindControl(page, 32825), page->NumberList());
    EXPECT_EQ(page->Selector()->geometry().topLeft(), QPoint(490, 220));
    EXPECT_EQ(page->NumberList()->geometry().topLeft(), QPoint(490, 260));
    // The list runs from 0 to 10, so a row index is the number itself: stored 3 selects row 3. The
    // other tests depend on this when they choose or compare rows.
    ASSERT_EQ(page->NumberList()->count(), 11);
    EXPECT_EQ(page->NumberList()->itemText(10), Number(10));
    EXPECT_EQ(page->NumberList()->currentIndex(), 3);
    EXPECT_EQ(page->Edited().number, (Numbers{3, 7, 10}));
    // Stored numbers other than 5 make Defaults available, and nothing is pending.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));
}

TEST_F(OutletPageTest, ANumberChangedForOneSettingStaysPendingWhileAnotherIsShown) {
    COutlet* page = Start();
    ASSERT_TRUE(page);
    const qint64 mark = UsageMark();
    Choose(page->Selector(), 1);
    Choose(page->NumberList(), 7);
    // Defaults, the first flag, follows the stored numbers and not the edit: all three are still
    // stored as 5, so it stays off although 7 is chosen.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
    Choose(page->Selector(), 0);
    EXPECT_EQ(page->NumberList()->currentIndex(), 5);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
    Choose(page->Selector(), 1);
    EXPECT_EQ(page->NumberList()->currentIndex(), 7);
    // Going back to the stored 5 ends the pending state, so changes are found by comparing with
    // the stored numbers, not by remembering that a list was touched.
    Choose(page->NumberList(), 5);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    // A selector choice records 60 plus the setting's zero-based position; a number choice records
    // that code and then the number, so 7 for the second setting gives 61, 7. Five choices give
    // five records: the number list following the selector adds none.
    EXPECT_EQ(UsageSince(mark), Records({{kChoice, 12, 61},
                                         {kChoice, 61, 7},
                                         {kChoice, 12, 60},
                                         {kChoice, 12, 61},
                                         {kChoice, 61, 5}}));
}

TEST_F(OutletPageTest, ApplyWritesAllThreeNumbers) {
    COutlet* page = Start();
    ASSERT_TRUE(page);
    Choose(page->NumberList(), 0);
    Choose(page->Selector(), 2);
    Choose(page->NumberList(), 10);
    // Marked after the choices, so that only the record of the button press is compared.
    const qint64 mark = UsageMark();
    Click(page->ApplyButton());
    // The first setting is no longer shown when Apply is pressed, yet its 0 is written too; the
    // untouched second one keeps 5.
    EXPECT_EQ(UpsNumbers(), (std::vector<std::string>{"0", "5", "10"}));
    EXPECT_EQ(page->Stored().number, (Numbers{0, 5, 10}));
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 12, 44}}));
}

TEST_F(OutletPageTest, CancelRestoresEveryNumber) {
    SetOutlets("3", "7", "10");
    COutlet* page = Start();
    ASSERT_TRUE(page);
    Choose(page->NumberList(), 1);
    Choose(page->Selector(), 1);
    Choose(page->NumberList(), 2);
    const qint64 mark = UsageMark();
    Click(page->CancelButton());
    // Both edits are dropped, including the one to the first setting, which is not on show.
    EXPECT_EQ(page->Edited().number, (Numbers{3, 7, 10}));
    // Cancel leaves the selector on the second setting, so the list goes back to that setting's 7.
    EXPECT_EQ(page->NumberList()->currentIndex(), 7);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 12, 45}}));
    EXPECT_EQ(UpsNumbers(), (std::vector<std::string>{"3", "7", "10"}));
}

TEST_F(OutletPageTest, DefaultsStoresFiveForEverySettingAtOnce) {
    SetOutlets("3", "5", "5");
    COutlet* page = Start();
    ASSERT_TRUE(page);
    // The only number that differs from 5 belongs to the first setting; showing the third proves
    // that Defaults reaches settings not on show.
    Choose(page->Selector(), 2);
    const qint64 mark = UsageMark();
    Click(page->DefaultsButton());
    EXPECT_EQ(UpsNumbers(), (std::vector<std::string>{"5", "5", "5"}));
    EXPECT_EQ(page->NumberList()->currentIndex(), 5);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    // Defaults writes to the UPS without a press of Apply, and only its own record appears.
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 12, 46}}));
}

TEST_F(OutletPageTest, AUserWhoMayNotChangeSettingsFindsEveryControlDisabled) {
    SetEnv("VELUNDER_IS_ADMIN", "0");
    SetOutlets("3", "7", "10");
    COutlet* page = Start();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->Selector()->isEnabled());
    EXPECT_FALSE(page->NumberList()->isEnabled());
    EXPECT_EQ(page->NumberList()->currentIndex(), 3);
    // Stored numbers other than 5 would otherwise enable Defaults; the missing right overrides
    // that, while the numbers can still be read.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
}

TEST_F(OutletPageTest, UnsavedNumbersOutliveALostAndFoundUps) {
    COutlet* page = Start();
    ASSERT_TRUE(page);
    Choose(page->Selector(), 2);
    Choose(page->NumberList(), 9);
    LoseAndFindUps();
    // The selector starts again at the first setting; the edit is kept.
    EXPECT_EQ(page->Selector()->currentIndex(), 0);
    EXPECT_EQ(page->Edited().number, (Numbers{5, 5, 9}));
    Pages().ShowPage(PageOutlet, true);
    // The kept 9 still differs from the stored 5, so Apply and Cancel are on again.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
}

// Each item of the selector stands for its own setting, and the first read is the edited copy
// as well: leaving asks nothing and writes nothing.
TEST_F(OutletPageTest, AUpsWithoutTheFirstSettingEditsTheSettingsItOffers) {
    SetOutlets(nullptr, "4", "8");
    COutlet* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(Items(*page->Selector()),
              (QStringList{LoadText(IDS_OUTLET_GROUP_2), LoadText(IDS_OUTLET_GROUP_3)}));
    // Row 0 is now the second setting, so a selector row must be mapped to its setting and not
    // used as an index into the numbers.
    EXPECT_EQ(page->NumberList()->currentIndex(), 4);
    EXPECT_FALSE(page->HasChanges());

    Front()->OnCommand(ID_MENU_STATUS, 0);
    EXPECT_TRUE(m_modal.shown.empty());
    EXPECT_EQ(Pages().CurrentPage(), PageStatus);
    // The missing setting must still be missing after the page is left.
    EXPECT_EQ(UpsNumbers(), (std::vector<std::string>{"", "4", "8"}));

    Pages().ShowPage(PageOutlet, true);
    const qint64 mark = UsageMark();
    Choose(page->Selector(), 1);
    EXPECT_EQ(page->NumberList()->currentIndex(), 8);
    Choose(page->NumberList(), 2);
    Click(page->ApplyButton());
    EXPECT_EQ(UpsNumbers(), (std::vector<std::string>{"", "4", "2"}));
    // Row 1 stands for the third setting here, hence 62 and not 61. Two records of three fields
    // make six elements; the cut leaves out the record of the Apply press.
    EXPECT_EQ(UsageSince(mark).left(6), Records({{kChoice, 12, 62}, {kChoice, 62, 2}}));
}

}  // namespace
