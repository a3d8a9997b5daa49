// Start-up: the about page first, then, once the UPS answers, the page chosen from the UPS, the
// user's rights, the half year's power problems and the command line.

#include <QFileInfo>

#include "UiTestSupport.h"

namespace {

using uitest::UiTest;

// One row sets up the settings, environment and event log before start-up, and expectedPage is
// checked only after the first poll. Until then, each row expects the about page.
struct StartCase {
    const char* name;
    // Entries are written 10, 40, 70 days back and so on. A count of seven would put the last at
    // 10 + 30 * 6 = 190 days, already outside a half year, so keep counts to six or fewer.
    int problemsInHalfYear;
    bool advancedUps;
    bool mayChangeSettings;
    const char* commandLine;
    int expectedPage;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes when a case fails.
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

// The first two rows differ only in the count, which pins the threshold at three. The next two
// each take one condition away from the three-problem row. Most command-line rows log no problems,
// so history cannot be what picked their page.
const StartCase kStartCases[] = {
    {"TwoProblemsGiveTheStartPage", 2, true, true, "Velunder", PageStart},
    {"ThreeProblemsGiveThePerformancePage", 3, true, true, "Velunder", PagePerformance},
    {"ThreeProblemsOnABasicUps", 3, false, true, "Velunder", PageStart},
    {"ThreeProblemsForAUserWithoutRights", 3, true, false, "Velunder", PageStart},
    {"EndingCuShowsStatus", 0, true, true, "Velunder -cu", PageStatus},
    {"EndingCoShowsRuntime", 0, true, true, "Velunder -co", PageRuntime},
    {"EndingTrShowsTechnicalData", 0, true, true, "Velunder -tr", PageTechData},
    {"EndingPeShowsPerformance", 0, true, true, "Velunder -pe", PagePerformance},
    {"EndingInCapitalsChoosesNothing", 0, true, true, "Velunder -CU", PageStart},
    {"EndingWithoutBlankCounts", 0, true, true, "/opt/velunder/Velunder-cu", PageStatus},
    {"EndingWinsOverHistory", 3, true, true, "Velunder -co", PageRuntime},
};

class StartPageTest : public UiTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartPageTest, AboutPageFirstThenTheChosenPageOnceTheUpsAnswers) {
    const StartCase& c = GetParam();
    for (int i = 0; i < c.problemsInHalfYear; ++i) LogProblemDaysAgo(10 + 30 * i);
    LogProblemDaysAgo(200);  // outside the half year: never counted
    // SetUp has already written 1 for both this value and the rights, so each row must overwrite
    // them, and before StartApp.
    SetDword(settings::kSettingsKey, settings::kAdvancedUPS, c.advancedUps ? 1 : 0);
    SetEnv("VELUNDER_IS_ADMIN", c.mayChangeSettings ? "1" : "0");

    ASSERT_TRUE(StartApp(VelunderPageClasses(), c.commandLine));
    // StartApp stops the poll timer, so the about page stays in front until Tick is called.
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
    EXPECT_EQ(Front(), Pages().Page(PageAbout));
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
    EXPECT_TRUE(Front()->isVisible());

    Tick();
    EXPECT_EQ(Pages().CurrentPage(), c.expectedPage);
    ASSERT_EQ(Front(), Pages().Page(c.expectedPage));
    // The first pane id belongs to whichever page is in front: the about page had it before the
    // poll, and the chosen page has it now.
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        EXPECT_EQ(Pages().Page(slot)->isVisible(), slot == c.expectedPage) << "slot " << slot;
    }
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StartPageTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StartupTest : public UiTest {};

TEST_F(StartupTest, EveryPageStartsHiddenWithItsWindowIdAndTheAboutPageHoldsTheFirst) {
    ASSERT_TRUE(StartApp());
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        ASSERT_NE(Pages().Page(slot), nullptr) << "slot " << slot;
        // The about page is in front and holds the first id, while the start page holds the id
        // that the about page's slot would give. Other pages are numbered by slot.
        const int expected = slot == PageAbout   ? kFirstPaneId
                             : slot == PageStart ? kFirstPaneId + PageAbout
                                                 : kFirstPaneId + slot;
        EXPECT_EQ(Pages().Page(slot)->WindowId(), expected) << "slot " << slot;
    }
    EXPECT_EQ(App().MainFrame()->size(), QSize(794, 509));
    EXPECT_EQ(Front()->size(), App().MainFrame()->size());
    EXPECT_EQ(App().MainFrame()->windowTitle(), QStringLiteral("QEL Velunder Personal Edition"));
    EXPECT_FALSE(App().MainFrame()->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The result is in ascending slot order, so expected lists must be written in that order too.
std::vector<int> SlotsWithControls(const PageSet& pages) {
    std::vector<int> made;
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        if (pages.HasControls(slot)) made.push_back(slot);
    }
    return made;
}

TEST_F(StartupTest, APageMakesItsControlsWhenFirstShownAndTheFirstPollMakesThoseThatFollowIt) {
    ASSERT_TRUE(StartApp());
    EXPECT_EQ(SlotsWithControls(Pages()), std::vector<int>{PageAbout});

    Tick();  // the start page comes to the front; the self-test page follows the poll
    ASSERT_EQ(Pages().CurrentPage(), PageStart);
    // The about page is still listed: leaving the front does not discard a page's controls.
    EXPECT_EQ(SlotsWithControls(Pages()), (std::vector<int>{PageStart, PageTest, PageAbout}));

    Pages().ShowPage(PageVoltage, true);
    EXPECT_TRUE(Pages().HasControls(PageVoltage));
    EXPECT_FALSE(Pages().HasControls(PageSensitivity));
}

TEST_F(StartupTest, TheSettingsHearOfThePerformancePeriodAtStartThoughThePageIsNotShown) {
    ASSERT_TRUE(StartApp());
    // The setting goes through the writer, so its answers must be in before the key is read.
    ASSERT_TRUE(App().Writer().WaitForAnswers(std::chrono::seconds(20)));
    CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    // Starting from 99 keeps a read that stores nothing from passing as 1.
    std::uint32_t index = 99;
    EXPECT_TRUE(key.ReadDword("Performance viewer index", &index));
    EXPECT_EQ(index, 1u);  // four weeks
    EXPECT_FALSE(Pages().HasControls(PagePerformance));
}

TEST_F(StartupTest, TheUsageFileLivesFromStartToTheEndOfTheApplication) {
    const QString usageFile = QString::fromStdString(m_system.UsageFile());
    ASSERT_TRUE(StartApp());
    EXPECT_TRUE(QFileInfo::exists(usageFile));
    App().ExitInstance();
    m_app.reset();
    EXPECT_FALSE(QFileInfo::exists(usageFile));
}

TEST_F(StartupTest, UserInterfaceSwitchedOffEndsAtOnceWithoutWindowOrTracker) {
    SetDword(settings::kSettingsKey, settings::kEnableUI, 0);
    EXPECT_FALSE(StartApp());
    // App() is usable even after a failed start, because StartApp stores the application before
    // calling InitInstance.
    EXPECT_EQ(App().MainFrame(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_system.UsageFile())));
    EXPECT_TRUE(m_modal.shown.empty());

    // Nothing was held: the next start with the interface on runs.
    m_app.reset();
    // The reset above comes first because StartApp constructs the new application before its
    // assignment would destroy the old one, and the two would overlap.
    SetDword(settings::kSettingsKey, settings::kEnableUI, 1);
    EXPECT_TRUE(StartApp());
}

}  // namespace
