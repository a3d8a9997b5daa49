// Start-up: the about page first, then, once the UPS answers, the page chosen from the UPS, the
// user's rights, the half year's power problems and the command line.

#include <QFileInfo>
#include <QTest>
#include <algorithm>

#include "UiTestSupport.h"

namespace {

using uitest::UiTest;

struct StartCase {
    const char* name;
    int problemsInHalfYear;
    bool advancedUps;
    bool mayChangeSettings;
    const char* commandLine;
    int expectedPage;
};

void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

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
    SetDword(settings::kSettingsKey, settings::kAdvancedUPS, c.advancedUps ? 1 : 0);
    SetEnv("VELUNDER_IS_ADMIN", c.mayChangeSettings ? "1" : "0");

    ASSERT_TRUE(StartApp(VelunderPageClasses(), c.commandLine));
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
    EXPECT_EQ(Front(), Pages().Page(PageAbout));
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
    EXPECT_TRUE(Front()->isVisible());

    Tick();
    EXPECT_EQ(Pages().CurrentPage(), c.expectedPage);
    ASSERT_EQ(Front(), Pages().Page(c.expectedPage));
    EXPECT_EQ(Front()->WindowId(), kFirstPaneId);
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        EXPECT_EQ(Pages().Page(slot)->isVisible(), slot == c.expectedPage) << "slot " << slot;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartPageTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

class StartupTest : public UiTest {};

TEST_F(StartupTest, EveryPageStartsHiddenWithItsWindowIdAndTheAboutPageHoldsTheFirst) {
    ASSERT_TRUE(StartApp());
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        ASSERT_NE(Pages().Page(slot), nullptr) << "slot " << slot;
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

// Whether the page has made its controls (its title among them), seen without asking the page
// set, which would make them.
bool HasControls(const CVelunderView* page) { return page->PageTitle() != nullptr; }

TEST_F(StartupTest, TheFirstFrameWaitsOnlyForItsPagesAndTheOthersFollowOnceItIsPainted) {
    ASSERT_TRUE(StartApp());
    const QList<CVelunderView*> pages = App().MainFrame()->findChildren<CVelunderView*>();
    ASSERT_EQ(pages.size(), kPageSlotCount);
    for (const CVelunderView* page : pages) {
        const bool inFront = page->WindowId() == kFirstPaneId;
        EXPECT_EQ(HasControls(page), inFront) << "page with id " << page->WindowId();
    }

    // A page asked for before then has its controls at once.
    EXPECT_TRUE(HasControls(Pages().Page(PageTest)));

    EXPECT_TRUE(
        QTest::qWaitFor([&] { return std::all_of(pages.begin(), pages.end(), HasControls); }));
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
    EXPECT_EQ(App().MainFrame(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(m_system.UsageFile())));
    EXPECT_TRUE(m_modal.shown.empty());

    // Nothing was held: the next start with the interface on runs.
    m_app.reset();
    SetDword(settings::kSettingsKey, settings::kEnableUI, 1);
    EXPECT_TRUE(StartApp());
}

}  // namespace
