// The technical data page on the simulated UPS: the eight rows in the full and the short layout,
// the note without a UPS, the save button's right, and the report saved through the save dialog
// as a user works it.

#include <QDir>
#include <QFileDialog>
#include <QUrl>
#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/Rect.h"
#include "ui/framework/SaveFileDialog.h"
#include "ui/pages/CTechData.h"

namespace {

// Compares the page's rows, their places and the report it saves with fixed expected values. SetUp
// puts known facts into the machine store, the event log and a replaced system information, and
// gives the user a home folder inside the test's own. StartOnPage then starts the program and
// polls, so whatever the first poll should find has to be set before it. Saving runs from the
// page's command into a replaced modal UI, where a script works the file dialog, and the test
// reads the written file back. The last test does without the program and builds the page on a
// fake host.
constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
// Both units are 64 bits wide because the products need it: 8 * kGiB is 2 to the power of 33 and
// would not fit into 32 bits.
constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

// Message boxes answered as ScriptedModalUi answers them; a dialog handed to the test's script,
// which works it as the user would, and closed with whatever the script left as its result.
class DialogScriptUi : public testenv::ScriptedModalUi {
public:
    // The dialog never enters an event loop: the script works it synchronously and the result is
    // read right after. A dialog that was not accepted reports Rejected, which is also the outcome
    // without a script. The cast is unchecked, so with a script set only file dialogs may arrive
    // here.
    int RunDialog(QDialog& dialog) override {
        ++dialogsRun;
        if (script) script(static_cast<QFileDialog&>(dialog));
        return dialog.result();
    }
    std::function<void(QFileDialog&)> script;
    // Lets a test tell a dialog that was cancelled from one that never opened.
    int dialogsRun = 0;
};

using Row = CTechData::Row;

// The user presses Save; QFileDialog keeps its accept to itself, QDialog offers it to all.
void PressSave(QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); }

// The replaced system information and modal UI are in place from construction on, hence already
// while the program starts. A test that needs another UPS, other settings or another bundle
// arranges them between SetUp and StartOnPage.
class TechDataPageTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // US English fixes the forms the expected texts rely on, such as 4/7/2026 and 12,345.
        SetEnv("LANG", "en_US.UTF-8");
        // LC_ALL and the single LC_ categories win over LANG, so values from the machine running
        // the test would otherwise change how dates and numbers look.
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "VELUNDER_LOCALE_NAME"}) {
            m_system.env.Set(name, std::nullopt);
        }
        // The user's documents folder as the desktop names it.
        SetEnv("HOME", Dir() + "/home");
        // Qt looks for user-dirs.dirs in this folder and takes the documents folder from it. The
        // unusual name Papers shows that the entry was really read and no default was used.
        SetEnv("XDG_CONFIG_HOME", Dir() + "/home/.config");
        ASSERT_TRUE(std::filesystem::create_directories(Documents().toStdString()));
        ASSERT_TRUE(std::filesystem::create_directories(Dir() + "/home/.config"));
        ASSERT_TRUE(testenv::WriteFile(Dir() + "/home/.config/user-dirs.dirs",
                                       "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));

        SetString(settings::kTechnicalDataKey, settings::kUPSModel, "Example 650");
        SetString(settings::kTechnicalDataKey, settings::kUPSSerialNumber, "QX1234567");
        SetString(settings::kTechnicalDataKey, settings::kUPSFirmware, "FW 1.2");
        SetString(settings::kProductKey, settings::kVersion, "2.01.100");
        EventLogStore log(settings::kEventloggingKey, EventLogStore::Writer::User);
        // Two self-tests with different outcomes: the page must show the later one, of April 7, so
        // a mix-up with the March record would change both the date and the result.
        ASSERT_EQ(log.Append(SelfTestOn(2026, 3, 2, EVT_SELFTEST_0)), RESULT_OK);
        ASSERT_EQ(log.Append(SelfTestOn(2026, 4, 7, EVT_SELFTEST_1)), RESULT_OK);
        m_facts.memoryBytes = 8 * kGiB;
        // The 99 bytes above 12345 MiB must vanish in the display, which gives whole megabytes:
        // 12,345 MB.
        m_facts.diskSpace = platform::DiskSpace{12345 * kMiB + 99, 200 * kGiB};
    }

    void TearDown() override {
        // The base class takes its part down first; the library follows, as one test here loads a
        // translated bundle.
        uitest::UiTest::TearDown();
        UnloadResourceLibrary();
    }

    // The program started and the page in front after one poll.
    void StartOnPage() {
        ASSERT_TRUE(StartApp());
        Tick();
        Pages().ShowPage(PageTechData, false);
        // Polled once more, now with the page in front, so that the tests read rows filled in that
        // state.
        Tick();
        m_page = dynamic_cast<CTechData*>(Pages().Page(PageTechData));
        ASSERT_NE(m_page, nullptr);
    }

    // Builds a log entry for a self-test. The day goes into the fourth place of the time, after a
    // field left at 0, so swapping the two would yield a record without a day.
    static EventLogRecord SelfTestOn(int year, int month, int day, std::uint32_t code) {
        EventLogRecord record;
        record.time = {static_cast<std::uint16_t>(year),
                       static_cast<std::uint16_t>(month),
                       0,
                       static_cast<std::uint16_t>(day),
                       9,
                       0,
                       0,
                       0};
        record.code = code;
        return record;
    }

    QString Documents() const { return QString::fromStdString(Dir() + "/home/Papers"); }
    std::string ReportPath() const { return Documents().toStdString() + "/" + kReportName; }
    // Reads through m_page, so StartOnPage has to come first; the same holds for the other row
    // helpers.
    QString Value(Row row) const { return m_page->RowValue(row)->Text(); }

    // The rectangles of a row's label and of its value.
    std::pair<QRect, QRect> RowRects(Row row) const {
        return {m_page->RowLabel(row)->geometry(), m_page->RowValue(row)->geometry()};
    }
    bool RowShown(Row row) const {
        // A row counts as shown only when its label and its value both are, whether or not the
        // page itself is in front.
        return m_page->RowLabel(row)->isVisibleTo(m_page) &&
               m_page->RowValue(row)->isVisibleTo(m_page);
    }

    // Rows 1 to 6 one under the other, memory and disk below them two lines high.
    void ExpectFullLayout() const {
        for (int r = CTechData::RowModel; r <= CTechData::RowSelfTestResult; ++r) {
            // A row with number 5 starts at 160 + 20 * 5 = 260 and ends at 280, where memory
            // begins. The label's rectangle reaches to 550 and the value's starts at 535, so the
            // two share 15 pixels.
            const int top = 160 + 20 * r;
            EXPECT_EQ(RowRects(Row(r)), std::pair(RectFromLTRB(255, top, 550, top + 20),
                                                  RectFromLTRB(535, top, 800, top + 20)))
                << r;
        }
        // Memory and disk start 20 apart but are 40 high, so the lower half of the memory row and
        // the upper half of the disk row cover the same strip.
        EXPECT_EQ(RowRects(CTechData::RowMemory),
                  std::pair(RectFromLTRB(255, 280, 550, 320), RectFromLTRB(535, 280, 800, 320)));
        EXPECT_EQ(RowRects(CTechData::RowFreeDiskSpace),
                  std::pair(RectFromLTRB(255, 300, 550, 340), RectFromLTRB(535, 300, 800, 340)));
        for (int r = 0; r < CTechData::kRowCount; ++r) EXPECT_TRUE(RowShown(Row(r))) << r;
    }

    // Saves through the page's button, accepting the dialog where it opens.
    void SaveWhereProposed() {
        // Calls the page's handler with the button's click code instead of moving a mouse. Where
        // the report already exists, the answer to the question about replacing it must be queued
        // in m_dialogs.answers beforehand.
        m_dialogs.script = PressSave;
        m_page->OnCommand(ID_TECHDATA_SAVE, kBnClicked);
    }

    static constexpr const char* kReportName = "Velunder technical data.txt";
    // The report has an order of its own: the software version ends it, while on the page memory
    // and disk space come last. Every line, the last included, ends in CR LF.
    static constexpr const char* kFullReport =
        "UPS model: Example 650\r\n"
        "Serial number: QX1234567\r\n"
        "UPS firmware: FW 1.2\r\n"
        "Date of last self-test: 4/7/2026\r\n"
        "Result of last self-test: Passed\r\n"
        "Installed memory: 8 GB\r\n"
        "Free disk space: 12,345 MB\r\n"
        "Software version: QEL Velunder Personal Edition 2.01.100\r\n";

    // Declared before the two replacements at the end of the class, which refer to these objects:
    // members are built in this order and destroyed in reverse, so a replacement never outlives
    // what it points to.
    testenv::FakeSystemInfo m_facts;
    DialogScriptUi m_dialogs;
    CTechData* m_page = nullptr;

private:
    testenv::ScopedReplacement<platform::SystemInfo> m_factsInstalled{m_facts};
    testenv::ScopedReplacement<ModalUi> m_dialogsInstalled{m_dialogs};
};

TEST_F(TechDataPageTest, EightRowsWithTheirLabelsAndValuesInTheFullLayout) {
    StartOnPage();
    struct Case {
        Row row;
        int label;
        QString value;
    };
    const Case kCases[] = {
        {CTechData::RowModel, IDS_TECH_MODEL, "Example 650"},
        {CTechData::RowSerialNumber, IDS_TECH_SERIAL, "QX1234567"},
        {CTechData::RowUpsFirmware, IDS_TECH_FIRMWARE, "FW 1.2"},
        {CTechData::RowSoftwareVersion, IDS_TECH_VERSION, "QEL Velunder Personal Edition 2.01.100"},
        {CTechData::RowSelfTestDate, IDS_SELFTEST_DATE, "4/7/2026"},
        {CTechData::RowSelfTestResult, IDS_SELFTEST_RESULT, LoadText(IDS_SELFTEST_PASSED)},
        {CTechData::RowMemory, IDS_TECH_MEMORY, "8 GB"},
        {CTechData::RowFreeDiskSpace, IDS_TECH_DISK, "12,345 MB"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(m_page->RowLabel(c.row)->Text(), LoadText(c.label)) << c.row;
        EXPECT_EQ(m_page->RowLabel(c.row)->UsedFont().weight, kWeightBold) << c.row;
        EXPECT_EQ(Value(c.row), c.value) << c.row;
        EXPECT_TRUE(RowShown(c.row)) << c.row;
    }
    ExpectFullLayout();

    EXPECT_EQ(m_page->Heading()->Text(), LoadText(IDS_TECH_HEADING));
    EXPECT_EQ(m_page->Heading()->geometry(), RectFromLTRB(255, 110, 770, 140));
    EXPECT_FALSE(m_page->NotConnectedNote()->isVisibleTo(m_page));
    EXPECT_EQ(m_page->SaveButton()->text(), LoadText(IDS_TECH_SAVE));
    EXPECT_EQ(m_page->SaveButton()->geometry(), RectFromLTRB(650, 410, 760, 435));
    EXPECT_TRUE(m_page->SaveButton()->isEnabled());
    EXPECT_EQ(Front()->PageTitle()->Text(), LoadText(IDS_MENU_TECHDATA));
}

// The page has one layout for every language: a translated bundle changes the words only.
TEST_F(TechDataPageTest, RowsKeepTheirPlacesWithATranslatedBundle) {
    const QString dir = QStringLiteral(VELUNDER_TEST_NON_ENGLISH_DIR);
    if (!QDir(dir).exists(QStringLiteral("vlnres.dll"))) GTEST_SKIP() << "no translated bundle";
    // The bundle is exchanged before StartOnPage so that the page is built with the translated
    // words.
    UnloadResourceLibrary();
    SetResourceLibrarySearchPath({dir});
    ASSERT_TRUE(LoadResourceLibrary());
    ASSERT_FALSE(IsEnglishUi());
    StartOnPage();
    ExpectFullLayout();
    EXPECT_EQ(m_page->RowLabel(CTechData::RowMemory)->Text(), LoadText(IDS_TECH_MEMORY));
    // The number keeps its English comma because it follows LANG, which SetUp set; only the unit
    // comes from the bundle.
    EXPECT_EQ(Value(CTechData::RowFreeDiskSpace), "12,345 " + LoadText(IDS_UNIT_MB));
}

TEST_F(TechDataPageTest, SelfTestRowsGoAndComeBackWithTheSelfTestBit) {
    StartOnPage();
    // Takes the self-test capability away at the next poll, while the two records stay in the
    // event log.
    SetDword(settings::kTechnicalDataKey, settings::kTestUsage, 0);
    Tick();
    EXPECT_FALSE(RowShown(CTechData::RowSelfTestDate));
    EXPECT_FALSE(RowShown(CTechData::RowSelfTestResult));
    EXPECT_EQ(Value(CTechData::RowSelfTestDate), LoadText(IDS_NOT_AVAILABLE));
    EXPECT_EQ(Value(CTechData::RowSelfTestResult), LoadText(IDS_NOT_AVAILABLE));
    // Two hidden rows of 20 each lift memory from 280 to 240. In this short layout memory and disk
    // are also just one line high, 240 to 260 and 260 to 280.
    EXPECT_EQ(RowRects(CTechData::RowMemory),
              std::pair(RectFromLTRB(255, 240, 550, 260), RectFromLTRB(535, 240, 800, 260)));
    EXPECT_EQ(RowRects(CTechData::RowFreeDiskSpace),
              std::pair(RectFromLTRB(255, 260, 550, 280), RectFromLTRB(535, 260, 800, 280)));
    EXPECT_EQ(Value(CTechData::RowMemory), "8 GB");

    // With the capability back, the date comes from the log again and replaces the text for a
    // value that is not available.
    SetDword(settings::kTechnicalDataKey, settings::kTestUsage, 1);
    Tick();
    EXPECT_TRUE(RowShown(CTechData::RowSelfTestDate));
    EXPECT_EQ(Value(CTechData::RowSelfTestDate), "4/7/2026");
    EXPECT_EQ(RowRects(CTechData::RowFreeDiskSpace),
              std::pair(RectFromLTRB(255, 300, 550, 340), RectFromLTRB(535, 300, 800, 340)));
}

TEST_F(TechDataPageTest, SettingsAreReadAtEveryPollMemoryAndDiskOnlyOnce) {
    StartOnPage();
    SetString(settings::kTechnicalDataKey, settings::kUPSModel, "Example 900");
    // Changed only after the page has read them once: if memory or disk were asked again, the rows
    // would show 512 MB or lose the disk value.
    m_facts.memoryBytes = 512 * kMiB;
    m_facts.diskSpace.reset();
    Tick();
    EXPECT_EQ(Value(CTechData::RowModel), "Example 900");
    EXPECT_EQ(Value(CTechData::RowMemory), "8 GB");
    EXPECT_EQ(Value(CTechData::RowFreeDiskSpace), "12,345 MB");
    // InstallPath is a native folder here: its own file system is the one asked.
    EXPECT_EQ(m_facts.diskFoldersAsked, std::vector<std::string>{Dir()});
}

// Installed, the UPS service learns the UPS's identity and keeps it in its own hive, which wins
// over what the machine hive holds.
TEST_F(TechDataPageTest, TheUpsServiceNamesTheSimulatedUps) {
    // The UPS gets its model and serial number before the service starts, so the service can learn
    // them from its first look on. Firmware is left out on purpose for the last check.
    WriteUps(std::string(uitest::kHealthyUps) +
             "ups.model: Simulated UPS 1500\nups.serial: SIM1500-000001\n");
    {
        // Everything the service could touch lies in the test's folder; no bus answers it.
        testenv::ScopedEnv root("VELUNDER_SYSROOT", Dir());
        testenv::ScopedEnv run("VELUNDER_RUN_DIR", Dir() + "/run");
        testenv::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + Dir() + "/no-bus");
        // Declared after the environment changes, so it starts under them and is gone before they
        // are undone.
        testenv::ChildProcess service({QEL_UPS_SERVICE_PATH, "--dry-run"});
        // Until the service has written, or long enough for any loaded machine.
        platform::RegistryStore hive(platform::RegHive::LocalMachine,
                                     platform::RegistryStore::ServiceStorePath());
        platform::RegValue serial;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Asks the service's own store every 50 ms, not the machine store, where SetUp has already
        // put a serial number that would end the wait at once. If the 30 seconds run out, the
        // checks on the rows below tell.
        while (hive.GetValue(settings::kTechnicalDataKey, settings::kUPSSerialNumber, &serial) !=
                   platform::RegResult::Ok &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The service has ended before the program starts, so the page can take the identity only
        // from what was stored.
        service.Signal(SIGTERM);
        EXPECT_EQ(service.Wait().exitCode, 0);
    }
    StartOnPage();
    EXPECT_EQ(Value(CTechData::RowModel), "Simulated UPS 1500");
    EXPECT_EQ(Value(CTechData::RowSerialNumber), "SIM1500-000001");
    // A UPS that does not tell its firmware leaves the machine hive's value.
    EXPECT_EQ(Value(CTechData::RowUpsFirmware), "FW 1.2");
}

TEST_F(TechDataPageTest, WithoutAUpsTheNoteShowsAndTheReportStartsWithIt) {
    // Unplugged before the start, so no poll of this run has seen a UPS and the values can come
    // only from the store.
    UnplugUps();
    StartOnPage();
    EXPECT_TRUE(m_page->NotConnectedNote()->isVisibleTo(m_page));
    EXPECT_EQ(m_page->NotConnectedNote()->Text(), LoadText(IDS_TECH_NOT_CONNECTED));
    EXPECT_EQ(m_page->NotConnectedNote()->geometry(), RectFromLTRB(255, 380, 770, 420));
    // The values last known stay readable, for the technician on the telephone.
    EXPECT_EQ(Value(CTechData::RowModel), "Example 650");

    SaveWhereProposed();
    // The note stands before the report with a space and a line end, then an empty line; the eight
    // report lines follow unchanged.
    EXPECT_EQ(testenv::ReadFile(ReportPath()).value_or(""),
              LoadText(IDS_TECH_NOT_CONNECTED).toStdString() + " \r\n\r\n" + kFullReport);

    // The UPS comes back: the note goes.
    WriteUps(uitest::kHealthyUps);
    Tick();
    EXPECT_FALSE(m_page->NotConnectedNote()->isVisibleTo(m_page));
}

TEST_F(TechDataPageTest, SavedReportHoldsTheRowsInTheReportOrderWithCrLf) {
    StartOnPage();
    ASSERT_TRUE(
        testenv::WriteFile(ReportPath(), "an older, longer report that must go entirely\n"));
    // Consumed by the question the dialog raises because the file exists.
    m_dialogs.answers = {IDYES};  // replace the older report
    SaveWhereProposed();
    EXPECT_EQ(testenv::ReadFile(ReportPath()).value_or("(none)"), kFullReport);

    // The report's usage record ends the usage file.
    const std::string usage = testenv::ReadFile(m_system.UsageFile()).value_or("");
    // Only the end of the file is compared, as earlier steps may have left records of their own.
    EXPECT_TRUE(usage.ends_with(std::string("\x05\x0e\x23", 3)));
}

TEST_F(TechDataPageTest, DialogProposesNameTypeAndTheDocumentsFolder) {
    StartOnPage();
    // Filled inside the script and checked after the command returns; the script runs within
    // OnCommand, so its references to these variables stay valid.
    QString folder, proposed, suffix;
    QStringList filters;
    m_dialogs.script = [&](QFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        proposed = dialog.selectedFiles().value(0);
        suffix = dialog.defaultSuffix();
        filters = dialog.nameFilters();
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // A name typed without an extension gets the report's.
        dialog.selectFile(QStringLiteral("for support"));
        PressSave(dialog);
    };
    m_page->OnCommand(ID_TECHDATA_SAVE, kBnClicked);
    EXPECT_EQ(folder, Documents());
    EXPECT_EQ(proposed, Documents() + u'/' + LoadText(IDS_SAVE_FILE_NAME));
    EXPECT_EQ(suffix, LoadText(IDS_SAVE_EXTENSION));
    EXPECT_EQ(filters, QStringList{QStringLiteral("Text files (*.txt) (*.txt)")});
    // The name was typed without an extension, so finding the file under this name shows the
    // default suffix was added.
    EXPECT_EQ(testenv::ReadFile(Documents().toStdString() + "/for support.txt").value_or(""),
              kFullReport);
}

TEST_F(TechDataPageTest, DialogStaysOpenOnTheListOfDrivesAMissingFolderAndAnAnswerNotToReplace) {
    StartOnPage();
    ASSERT_TRUE(testenv::WriteFile(ReportPath(), "kept\n"));
    // Used up in this order: one OK for the list of drives, one for the missing folder, then No
    // and Yes to the two questions about replacing.
    m_dialogs.answers = {IDOK, IDOK, IDNO, IDYES};
    std::vector<int> results;
    m_dialogs.script = [&](QFileDialog& dialog) {
        const QString documents = dialog.directory().absolutePath();
        // The computer's list of drives is no folder of the file system.
        dialog.setDirectoryUrl(QUrl(QStringLiteral("file:")));
        PressSave(dialog);
        // Rejected here means not accepted yet: a refused Save leaves the result as it was, and
        // the script can go on with the same dialog.
        results.push_back(dialog.result());
        // Back to a real folder first, because the next name is relative to it and should fail
        // only for its missing subfolder.
        dialog.setDirectory(documents);
        dialog.selectFile(QStringLiteral("missing/report.txt"));
        PressSave(dialog);
        results.push_back(dialog.result());
        dialog.selectFile(QString::fromUtf8(kReportName));
        PressSave(dialog);  // not replaced
        results.push_back(dialog.result());
        // Checked between the two presses, while the answer No is the last one given; after the
        // Yes the old text is gone.
        EXPECT_EQ(testenv::ReadFile(ReportPath()).value_or(""), "kept\n");
        PressSave(dialog);  // replaced
        results.push_back(dialog.result());
    };
    m_page->OnCommand(ID_TECHDATA_SAVE, kBnClicked);
    EXPECT_EQ(results, (std::vector<int>{QDialog::Rejected, QDialog::Rejected, QDialog::Rejected,
                                         QDialog::Accepted}));
    // The replace question appears twice, once for each press on the existing file, so the earlier
    // No was not remembered.
    EXPECT_EQ(m_dialogs.shown,
              (std::vector<QString>{
                  QString::fromUtf8(kNotAFileSystemFolder), LoadText(IDS_SAVE_FOLDER_MISSING),
                  LoadText(IDS_SAVE_ASK_REPLACE), LoadText(IDS_SAVE_ASK_REPLACE)}));
    EXPECT_EQ(testenv::ReadFile(ReportPath()).value_or(""), kFullReport);
}

TEST_F(TechDataPageTest, ACancelledDialogLeavesNoFileAndNoMessage) {
    StartOnPage();
    m_dialogs.script = [](QFileDialog& dialog) { dialog.reject(); };
    m_page->OnCommand(ID_TECHDATA_SAVE, kBnClicked);
    // Proves the dialog did open, so the missing file is the effect of the cancel and not of a
    // command that did nothing.
    EXPECT_EQ(m_dialogs.dialogsRun, 1);
    EXPECT_FALSE(std::filesystem::exists(ReportPath()));
    EXPECT_TRUE(m_dialogs.shown.empty());
}

TEST_F(TechDataPageTest, AUserWhoMayNotChangeSettingsCannotSave) {
    // Set before the page is built, so that the page finds a user without the right from its first
    // update on.
    SetEnv("VELUNDER_IS_ADMIN", "0");
    uitest::FakePageHost host;
    CTechData page(nullptr, host);
    page.OnInitialUpdate();
    EXPECT_FALSE(page.SaveButton()->isEnabled());
}

}  // namespace
