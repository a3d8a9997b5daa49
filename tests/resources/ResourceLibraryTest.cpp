// The process-wide resource library: where it looks, what a missing bundle does, the text cut.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

namespace {

const QString kEnglish = QStringLiteral(VLN_EN_BUNDLE);
const QString kTranslation = QStringLiteral(VLN_XX_BUNDLE);  // string 1 one character off

// Each test starts as a fresh process would: no bundle, and its own program and data folders.
class ResourceLibraryTest : public ::testing::Test {
protected:
    // The library and its reporter belong to the process, so whatever an earlier test loaded is
    // dropped before this test's reporter and folders are set.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        UnloadResourceLibrary();
        SetResourceErrorReporter([this](const QString& message) { m_messages << message; });
        SetResourceLibrarySearchPath({Folder("program"), Folder("data")});
    }
    // The reporter captures this fixture, so it has to be replaced before the fixture is
    // destroyed.
    void TearDown() override {
        UnloadResourceLibrary();
        SetResourceErrorReporter({});
        SetResourceLibrarySearchPath({});
    }

    // Creates the folder when needed, so a test can name one that exists but holds no bundle.
    QString Folder(const QString& name) {
        QDir(m_root.path()).mkpath(name);
        return m_root.filePath(name);
    }
    // QFile::copy does not overwrite: a second Put into the same folder fails unless the first
    // bundle has been removed.
    void Put(const QString& folder, const QString& bundle) {
        ASSERT_TRUE(QFile::copy(bundle, Folder(folder) + QStringLiteral("/vlnres.dll")));
    }
    // The file is closed when the QFile goes out of scope, so its content is on disk before a test
    // loads.
    void PutGarbage(const QString& folder) {
        QFile file(Folder(folder) + QStringLiteral("/vlnres.dll"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is not a resource bundle\n");
    }

    QTemporaryDir m_root;
    QStringList m_messages;
};

// IsEnglishUi tells which of the two bundles was loaded, since only the one in the program folder
// is English.
TEST_F(ResourceLibraryTest, TheProgramFolderComesBeforeTheDataFolder) {
    Put("program", kEnglish);
    Put("data", kTranslation);
    EXPECT_TRUE(LoadResourceLibrary());
    EXPECT_TRUE(IsEnglishUi());

    // Both steps are needed: the loaded bundle has to go, and the first folder has to be empty for
    // the search to reach the second.
    UnloadResourceLibrary();
    QFile::remove(Folder("program") + QStringLiteral("/vlnres.dll"));
    EXPECT_TRUE(LoadResourceLibrary());
    EXPECT_FALSE(IsEnglishUi());
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(ResourceLibraryTest, TheFacesOfThePagesResolveToTheBundledMetricTwin) {
    Put("program", kEnglish);
    ASSERT_TRUE(LoadResourceLibrary());
    for (const char* face : {"Arial", "MS Sans Serif"}) {
        // QFont keeps the family that was asked for; QFontInfo gives the one the font system
        // really picked.
        EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(face))).family(),
                  QStringLiteral("Liberation Sans"))
            << face;
    }
}

TEST_F(ResourceLibraryTest, AnUnusableFileIsPassedOverForTheNextFolder) {
    PutGarbage("program");
    Put("data", kEnglish);
    EXPECT_TRUE(LoadResourceLibrary());
    EXPECT_EQ(LoadText(IDS_MENU_STATUS), QStringLiteral("Status"));
    // A bad file in one folder is not reported as long as a later folder supplies a usable bundle.
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(ResourceLibraryTest, NoBundleShowsTheMessageOncePerAttemptAndTheProgramGoesOn) {
    PutGarbage("data");
    EXPECT_FALSE(LoadResourceLibrary());  // at the main window's creation
    EXPECT_FALSE(LoadResourceLibrary());  // after the command line has been processed
    ASSERT_EQ(m_messages.size(), 2);
    EXPECT_EQ(m_messages[0],
              QStringLiteral("Unable to load resource dll. Please reinstall Velunder"));
    EXPECT_EQ(m_messages[1], m_messages[0]);

    EXPECT_FALSE(IsResourceLibraryLoaded());
    // Qt compares a null and an empty string as equal, so this accepts either.
    EXPECT_EQ(LoadText(IDS_MENU_STATUS), QString());
    EXPECT_EQ(LoadText(IDS_ENGLISH_MARKER), QString());
    EXPECT_FALSE(IsEnglishUi());
    EXPECT_TRUE(LoadPicture(IDB_BACKGROUND).isNull());
    EXPECT_TRUE(LoadIcon(IDI_TASK_LINK).isNull());
    EXPECT_FALSE(PictureSize(IDB_BACKGROUND).isValid());
    EXPECT_EQ(LoadDialogTemplate(IDD_HIBERNATION_DISABLED), nullptr);
    // The window title is the program's own and needs no bundle.
    EXPECT_EQ(LoadProgramText(IDS_PROG_TITLE), QStringLiteral("QEL Velunder Personal Edition"));
}

TEST_F(ResourceLibraryTest, LoadingAgainKeepsTheBundleAndAFailedReloadKeepsItToo) {
    Put("program", kEnglish);
    EXPECT_TRUE(LoadResourceLibrary());
    EXPECT_TRUE(LoadResourceLibrary());
    EXPECT_TRUE(m_messages.isEmpty());

    // The new path holds no bundle, so this load fails and reports once, while the texts and
    // pictures of the first bundle stay available.
    SetResourceLibrarySearchPath({Folder("empty")});
    EXPECT_FALSE(LoadResourceLibrary());
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(IsEnglishUi());
    EXPECT_FALSE(LoadPicture(IDB_BACKGROUND).isNull());
}

TEST_F(ResourceLibraryTest, TextsAreCutToFitA500CharacterBuffer) {
    Put("program", kTranslation);
    ASSERT_TRUE(LoadResourceLibrary());
    // 60 repeats of 10 digits make 600 characters, of which 499 remain: the 500th place of the
    // buffer is for the terminator.
    const QString digits = QStringLiteral("0123456789").repeated(60);
    struct Case {
        int id;
        QString expected;
    };
    // For 9001 a cut at 499 would leave a lone first half of the pair, so the text ends one
    // earlier, at 498.
    const Case cases[] = {
        {9000, digits.left(499)},                // 600 characters
        {9001, QString(498, QLatin1Char('a'))},  // the 499th is half of a surrogate pair
        {IDS_MENU_STATUS, QStringLiteral("Status")},
        {8999, QString()},  // no such text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(LoadText(c.id), c.expected);
    }
}

TEST_F(ResourceLibraryTest, OneCharacterOffInString1IsNotEnglish) {
    Put("program", kTranslation);
    ASSERT_TRUE(LoadResourceLibrary());
    EXPECT_EQ(LoadText(IDS_ENGLISH_MARKER),
              QStringLiteral("monitoring your power protection system"));
    EXPECT_FALSE(IsEnglishUi());

    UnloadResourceLibrary();
    // The translation still occupies the program folder, so the English bundle goes into the other
    // one, and removing the first lets the search get there. The answer must follow the new bundle
    // and not stick from the last.
    Put("data", kEnglish);
    QFile::remove(Folder("program") + QStringLiteral("/vlnres.dll"));
    ASSERT_TRUE(LoadResourceLibrary());
    EXPECT_TRUE(IsEnglishUi());
}

TEST_F(ResourceLibraryTest, PicturesComeAtTheirOwnOrTheAskedSizeAndGoWithTheBundle) {
    Put("program", kEnglish);
    ASSERT_TRUE(LoadResourceLibrary());
    EXPECT_EQ(PictureSize(IDI_ROW_BATTERY), QSize(16, 16));
    EXPECT_EQ(LoadPicture(IDI_ROW_BATTERY).size(), QSize(16, 16));
    // The icon's own size is 16 by 16, so 40 by 40 shows that the asked size wins.
    EXPECT_EQ(LoadPicture(IDI_ROW_BATTERY, QSize(40, 40)).size(), QSize(40, 40));
    EXPECT_FALSE(LoadIcon(IDI_TASK_LINK).isNull());
    EXPECT_TRUE(LoadPicture(4242).isNull());

    // The page ground: banner, navigation band, menu column, content and bottom band.
    const QImage ground = LoadPicture(IDB_BACKGROUND).toImage();
    // Asserted rather than expected, because the pixel reads below need coordinates inside the
    // image.
    ASSERT_EQ(ground.size(), QSize(800, 540));
    // QColor built from a pixel value ignores its alpha, so these lines compare the red, green and
    // blue parts only.
    EXPECT_EQ(QColor(ground.pixel(400, 30)), QColor(25, 57, 109));
    EXPECT_EQ(QColor(ground.pixel(400, 75)), QColor(102, 123, 158));
    EXPECT_EQ(QColor(ground.pixel(120, 300)), QColor(204, 211, 237));
    EXPECT_EQ(QColor(ground.pixel(500, 300)), QColor(255, 255, 255));
    EXPECT_EQ(QColor(ground.pixel(400, 525)), QColor(102, 123, 158));

    UnloadResourceLibrary();
    EXPECT_TRUE(LoadPicture(IDI_ROW_BATTERY).isNull());  // not served from a cache
}

}  // namespace
