// Help: the page's topic addressed in the help file of the installation folder, and the help
// window reading topics from the compiled file.

#include <sys/stat.h>

#include <QDir>
#include <QTest>
#include <QTextDocument>
#include <filesystem>

#include "UiTestSupport.h"
#include "ui/framework/CHelpWindow.h"
#include "ui/framework/ChmFile.h"

namespace {

// Follows help from a page's command to the text on screen. The page tests start the application
// and read the requests noted by the help double, each made of the installation folder, the file
// name and the page's topic. The remaining tests open the compiled file itself, first through
// ChmFile and then through the help window, to show that the topics the pages name can be read.
const std::string kBuiltHelpFile = std::string(VELUNDER_TEST_BIN_DIR) + "/QEL OVRA.chm";

class PageHelpTest : public uitest::UiTest {};

TEST_F(PageHelpTest, HelpOpensThePagesTopicWithAUpsAndTheNoUpsTopicWithout) {
    ASSERT_TRUE(StartApp(VelunderPageClasses(), "Velunder -cu"));
    Tick();
    Front()->OnCommand(ID_HELP_BUTTON, 0);
    Front()->OnCommand(ID_MENU_HELP, 0);
    // No Tick follows, so the same page stays in front; the other topic comes from the UPS being
    // gone at the moment of the command.
    UnplugUps();
    Front()->OnCommand(ID_HELP_BUTTON, 0);

    const std::string file = Dir() + "\\QEL OVRA.chm::/";
    EXPECT_EQ(m_help.requests,
              (std::vector<std::string>{file + "ov_ra_17.html", file + "ov_ra_17.html",
                                        file + "ov_ra_123.html"}));
    EXPECT_EQ(App().LastHelpResult(), 1);
}

TEST_F(PageHelpTest, F1OpensThePagesHelp) {
    ASSERT_TRUE(StartApp(VelunderPageClasses(), "Velunder -co"));
    Tick();
    CMainFrame* frame = App().MainFrame();
    frame->activateWindow();
    // The key press needs an active window to reach the shortcut, so the test stops here if the
    // frame does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_F1);
    EXPECT_EQ(m_help.requests,
              (std::vector<std::string>{Dir() + "\\QEL OVRA.chm::/ov_ra_119.html"}));
}

TEST_F(PageHelpTest, EveryPageHasItsTopic) {
    // Listed by slot number. Several pages share a topic: slots 4, 6, 7 and 13 all use
    // ov_ra_117.html.
    const char* kTopics[kPageSlotCount] = {
        "ov_ra_1.html",   "ov_ra_16.html",  "ov_ra_17.html",  "ov_ra_112.html", "ov_ra_117.html",
        "ov_ra_119.html", "ov_ra_117.html", "ov_ra_117.html", "ov_ra_118.html", "ov_ra_1.html",
        "ov_ra_121.html", "ov_ra_1.html",   "ov_ra_1.html",   "ov_ra_117.html"};
    ASSERT_TRUE(StartApp());
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        EXPECT_EQ(Pages().Page(slot)->HelpTopic(), kTopics[slot]) << "slot " << slot;
    }
}

TEST_F(PageHelpTest, WithoutAnInstallationFolderNothingOpens) {
    ASSERT_TRUE(StartApp());
    // Removed after the start, so the folder must be looked up when help is asked for.
    platform::RegistryStore(platform::RegHive::LocalMachine)
        .DeleteValue(settings::kProductKey, settings::kInstallPath);
    Front()->OnCommand(ID_HELP_BUTTON, 0);
    EXPECT_TRUE(m_help.requests.empty());
}

// A help file from a folder others could change would let them steer the help window.
TEST_F(PageHelpTest, AnInstallationFolderOthersCouldChangeOpensNothing) {
    ASSERT_TRUE(StartApp());
    const std::string link = Dir() + "/link";
    // The link leads to the very folder that the other tests use, so only its being a link can
    // stop the help from opening.
    std::filesystem::create_directory_symlink(Dir(), link);
    SetString(settings::kProductKey, settings::kInstallPath, link);
    Front()->OnCommand(ID_HELP_BUTTON, 0);

    // The real path is put back first, so that the second attempt differs from a working one only
    // in the group's write permission.
    SetString(settings::kProductKey, settings::kInstallPath, Dir());
    ASSERT_EQ(chmod(Dir().c_str(), 0770), 0);
    Front()->OnCommand(ID_HELP_BUTTON, 0);
    // Restored before the check, so the folder has its usual mode again whatever the outcome.
    chmod(Dir().c_str(), 0700);
    EXPECT_TRUE(m_help.requests.empty());
}

TEST(HelpFileTest, TheCompiledFileHoldsEveryTopicThePagesName) {
    const auto file = ChmFile::Open(kBuiltHelpFile);
    ASSERT_NE(file, nullptr);
    // The eight different topics of the page slots and ov_ra_123.html, shown when there is no UPS.
    // A page given a new topic needs it added here as well.
    for (const char* topic :
         {"ov_ra_1.html", "ov_ra_16.html", "ov_ra_17.html", "ov_ra_112.html", "ov_ra_117.html",
          "ov_ra_118.html", "ov_ra_119.html", "ov_ra_121.html", "ov_ra_123.html"}) {
        const auto text = file->Read(topic);
        ASSERT_TRUE(text.has_value()) << topic;
        EXPECT_NE(text->find("<title>"), std::string::npos) << topic;
    }
    // A missing topic gives an empty optional, a missing file a null pointer.
    EXPECT_FALSE(file->Read("ov_ra_999.html").has_value());
    EXPECT_EQ(ChmFile::Open("/nonexistent/QEL OVRA.chm"), nullptr);
}

TEST(HelpWindowTest, ShowsTheTopicAndFollowsLinksInsideTheFile) {
    WindowHelpViewer viewer;
    EXPECT_EQ(viewer.DisplayTopic(kBuiltHelpFile + "::/ov_ra_17.html"), 1);
    ASSERT_NE(viewer.Window(), nullptr);
    EXPECT_TRUE(viewer.Window()->isVisible());
    EXPECT_TRUE(viewer.Window()->toPlainText().contains(QStringLiteral("Status")));

    // A relative link has no file part, so the window must look it up in the help file already
    // open.
    viewer.Window()->setSource(QUrl(QStringLiteral("ov_ra_123.html")));
    EXPECT_TRUE(viewer.Window()->toPlainText().contains(QStringLiteral("cannot reach")));

    // Both failures return 0: a topic the file does not hold, and a request without the "::/" that
    // divides file from topic.
    EXPECT_EQ(viewer.DisplayTopic(kBuiltHelpFile + "::/ov_ra_999.html"), 0);
    EXPECT_EQ(viewer.DisplayTopic("no topic separator"), 0);
}

}  // namespace
