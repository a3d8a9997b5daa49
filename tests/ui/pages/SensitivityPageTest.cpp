// The sensitivity page on the simulated UPS: a user's choice of level, Apply, Cancel and
// Defaults, the question on leaving, a user without the right to change settings, and a choice
// that outlives a lost and found UPS.

#include "FakePageHost.h"
#include "UpsSettingsTestSupport.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/Rect.h"
#include "ui/pages/CSensitivity.h"

namespace {

using uitest::SettingsButtons;

// First values of the usage records expected below: kAction for Apply, Cancel and Defaults,
// kChoice for a click on a level.
constexpr std::uint8_t kAction = 5;
constexpr std::uint8_t kChoice = 7;

// The tests compare three things: the level the page shows, the level it holds as stored, and
// input.sensitivity at the UPS. Levels 0, 1 and 2 stand for L, M and H there, and 1 is the
// default. SettingsButtons lists Defaults first, then Apply and Cancel, which are enabled and
// disabled together. Defaults is offered when the stored level is not 1, Apply and Cancel when the
// chosen level differs from the stored one.
class SensitivityPageTest : public uitest::UpsSettingsTest {
protected:
    // ASSERT cannot be used in a function that returns a value, so each caller checks the pointer
    // again before using it.
    CSensitivity* Start() {
        CSensitivity* page = Open<CSensitivity>(PageSensitivity);
        EXPECT_NE(page, nullptr);
        return page;
    }
    // The level whose button is checked, -1 for none; two checked buttons fail the test.
    static int Shown(const CSensitivity& page) {
        int shown = -1;
        for (int level = 0; level < CSensitivity::kLevelCount; ++level) {
            // With levels 0 and 2 both checked, the second finds shown at 0 and fails the test; 2
            // is then returned.
            if (!page.LevelButton(level)->isChecked()) continue;
            EXPECT_EQ(shown, -1) << "two levels checked";
            shown = level;
        }
        return shown;
    }
};

TEST_F(SensitivityPageTest, LevelButtonsStandHighestFirstWithTheirIds) {
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    struct Case {
        int level, id, top;
    };
    // Ids rise with the level while the positions go down the page in steps of 50, so level 2 has
    // the highest id and the topmost button.
    for (const Case& c : {Case{2, 32821, 180}, Case{1, 32820, 230}, Case{0, 32819, 280}}) {
        EXPECT_EQ(FindControl(page, c.id), page->LevelButton(c.level));
        EXPECT_EQ(page->LevelButton(c.level)->geometry(),
                  RectFromLTRB(255, c.top, 400, c.top + 20));
    }
    EXPECT_EQ(FindControl(page, 32840), page->IntroText());
}

TEST_F(SensitivityPageTest, ChoosingALevelOffersApplyAndCancelUntilItIsChosenBack) {
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(Shown(*page), 1);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));

    // Taken after the page is open, so that records written by opening it are not counted.
    const qint64 mark = UsageMark();
    Click(page->LevelButton(2));
    EXPECT_EQ(Shown(*page), 2);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));
    Click(page->LevelButton(0));
    EXPECT_EQ(Shown(*page), 0);
    Click(page->LevelButton(1));
    EXPECT_EQ(Shown(*page), 1);
    // What counts is the difference from the stored level, not that buttons were clicked: 1 to 2
    // to 0 and back to 1 leaves nothing to apply.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    // Each click leaves a record, also the last one, which takes the change back.
    EXPECT_EQ(UsageSince(mark), Records({{kChoice, 48, 32}, {kChoice, 48, 33}, {kChoice, 48, 34}}));
    EXPECT_EQ(Variable("input.sensitivity"), "M");
}

TEST_F(SensitivityPageTest, ApplyWritesTheChosenLevelToTheUps) {
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    Click(page->LevelButton(0));
    // Taken after the choice, so that Apply's own record is the one expected.
    const qint64 mark = UsageMark();
    Click(page->ApplyButton());
    EXPECT_EQ(Variable("input.sensitivity"), "L");
    EXPECT_EQ(page->StoredLevel(), 0);
    // Stored now, and no longer the default level.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 10, 44}}));
    // The next poll finds the UPS as the page left it.
    Tick();
    EXPECT_EQ(Shown(*page), 0);
}

TEST_F(SensitivityPageTest, CancelShowsTheStoredLevelAndWritesNothing) {
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    Click(page->LevelButton(2));
    const qint64 mark = UsageMark();
    Click(page->CancelButton());
    EXPECT_EQ(Shown(*page), 1);
    // The edited level must go back too, not just the checked button; otherwise a later Apply
    // could still write level 2.
    EXPECT_EQ(page->EditedLevel(), 1);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 10, 45}}));
    EXPECT_EQ(Variable("input.sensitivity"), "M");
}

TEST_F(SensitivityPageTest, DefaultsStoresTheNormalLevelAtOnce) {
    // Set before Start, so that the page reads H as its stored level and has something for
    // Defaults to change.
    SetVariable("input.sensitivity", "H");
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(Shown(*page), 2);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));

    const qint64 mark = UsageMark();
    Click(page->DefaultsButton());
    // No click on Apply comes between: Defaults writes to the UPS itself, and so leaves nothing to
    // apply or cancel.
    EXPECT_EQ(Variable("input.sensitivity"), "M");
    EXPECT_EQ(Shown(*page), 1);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
    EXPECT_EQ(UsageSince(mark), Records({{kAction, 10, 46}}));
}

TEST_F(SensitivityPageTest, LeavingWithAChoiceAsksAndYesAppliesNoReverts) {
    struct Case {
        int answer;
        const char* upsAfter;
        int shownAfter;
    };
    for (const Case& c : {Case{IDYES, "H", 2}, Case{IDNO, "M", 1}}) {
        SCOPED_TRACE(c.answer);
        // Puts the UPS back to level M, since the case answered with Yes has left it at H.
        WriteUps(uitest::kSettingsUps);
        CSensitivity* page = Start();
        ASSERT_TRUE(page);
        Click(page->LevelButton(2));
        m_modal.shown.clear();
        // The answer has to be in place before the command, which asks the question while it runs.
        m_modal.answers = {c.answer};
        Front()->OnCommand(ID_MENU_STATUS, 0);
        EXPECT_EQ(m_modal.shown, (std::vector<QString>{LoadText(IDS_ASK_APPLY_CHANGES)}));
        EXPECT_EQ(Pages().CurrentPage(), PageStatus);
        EXPECT_EQ(Variable("input.sensitivity"), c.upsAfter);
        // The page is no longer in front but still exists, so its buttons can be read: level 2
        // after Yes, level 1 again after No.
        EXPECT_EQ(Shown(*page), c.shownAfter);
        EXPECT_FALSE(page->HasChanges());
        m_app.reset();
    }
}

TEST_F(SensitivityPageTest, AUserWhoMayNotChangeSettingsFindsEveryControlDisabled) {
    SetEnv("VELUNDER_IS_ADMIN", "0");
    // H is not the default level, so Defaults would be enabled for a user with the right. Its
    // being disabled here is therefore due to the missing right.
    SetVariable("input.sensitivity", "H");
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(Shown(*page), 2);
    for (int level = 0; level < CSensitivity::kLevelCount; ++level) {
        EXPECT_FALSE(page->LevelButton(level)->isEnabled()) << level;
    }
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));
}

TEST_F(SensitivityPageTest, AChoiceOutlivesALostAndFoundUps) {
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    Click(page->LevelButton(0));
    LoseAndFindUps();
    Pages().ShowPage(PageSensitivity, true);
    EXPECT_EQ(Shown(*page), 0);
    // The stored level is what the UPS reports, 1, while the user's unsaved choice of 0 stays
    // checked. The two still differ, so Apply and Cancel remain enabled.
    EXPECT_EQ(page->StoredLevel(), 1);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, true, true}));

    // A level changed at the UPS meanwhile is read anew and still loses to the user's choice.
    SetVariable("input.sensitivity", "H");
    LoseAndFindUps();
    EXPECT_EQ(page->StoredLevel(), 2);
    EXPECT_EQ(Shown(*page), 0);
    // The choice is written over the newer H, not over the M it was made against.
    Click(page->ApplyButton());
    EXPECT_EQ(Variable("input.sensitivity"), "L");
}

TEST_F(SensitivityPageTest, WithoutAUpsAtStartThePageShowsNoLevelUntilOneIsFound) {
    const std::string ups = uitest::kSettingsUps;
    // The level is in the file, but the link is unplugged from the start, so the page must show
    // none and offer no button.
    WriteUps(ups + "input.sensitivity: H\nsim.link: unplugged\n");
    ASSERT_TRUE(StartApp());
    Tick();
    auto* page = dynamic_cast<CSensitivity*>(Pages().Page(PageSensitivity));
    ASSERT_TRUE(page);
    EXPECT_EQ(Shown(*page), -1);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{false, false, false}));

    // The same UPS without the unplugged line. One poll must be enough to read H and, as it is not
    // the default, to offer Defaults.
    WriteUps(ups + "input.sensitivity: H\n");
    Tick();
    EXPECT_EQ(Shown(*page), 2);
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));
}

TEST_F(SensitivityPageTest, AUpsThatDoesNotGiveItsLevelCountsAsLevelZero) {
    WriteUps(Without(uitest::kSettingsUps, "input.sensitivity"));
    CSensitivity* page = Start();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->StoredLevel(), 0);
    EXPECT_EQ(Shown(*page), 0);
    // Level 0 is a stored level like the others: it differs from the default 1, so Defaults is
    // offered.
    EXPECT_EQ(Enabled(*page), (SettingsButtons{true, false, false}));
}

// The page reaches the UPS only through the main window: on a host without one, a link event
// reads nothing and Apply writes nothing, whatever generator the poll hands over.
TEST_F(SensitivityPageTest, WithoutAMainWindowThePageLeavesTheUpsAlone) {
    // Differs from the default on purpose: had the page read the UPS, StoredLevel below would be
    // 2.
    SetVariable("input.sensitivity", "H");
    uitest::FakePageHost host;
    CSensitivity page(nullptr, host);
    page.OnInitialUpdate();
    // A generator of its own that does reach the simulated UPS, so that an unchanged level cannot
    // be put down to a failed connection.
    CEventGenerator generator;
    ASSERT_EQ(generator.InitUPS(), RESULT_OK);
    CEvents linkMade;
    linkMade.Set(EventLinkMade);
    CUPSData* snapshot = nullptr;
    generator.GetSnapshotHandle(&snapshot);
    page.OnUpsUpdate(linkMade, snapshot, generator, 0);
    EXPECT_EQ(page.StoredLevel(), CSensitivity::kDefaultLevel);

    // Gives Apply a real change to write, from 1 to 0; without it, an untouched UPS would prove
    // nothing.
    Click(page.LevelButton(0));
    page.Apply();
    EXPECT_EQ(Variable("input.sensitivity"), "H");
}

}  // namespace
