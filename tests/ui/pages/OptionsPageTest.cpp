// The options page as a user meets it: preferences stored in their order, consent with a ZIP
// code for users the report is meant for, the last status report when consent is withdrawn, and
// the tray program started when it is switched on.

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "UsageRecords.h"
#include "core/OsHelpers.h"
#include "maker/Base64Encode.h"
#include "tests/support/StoreLock.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/Rect.h"
#include "ui/framework/SettingsWriter.h"
#include "ui/pages/COptions.h"

namespace {

using uitest::UsageRecord;
using Records = std::vector<UsageRecord>;

constexpr const char* kReportHost = "status.example.com";
constexpr const char* kReportPath = "/ovra/status.cfm";

class OptionsPageTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        SetEnv("VELUNDER_COUNTRY", "US");
        std::filesystem::create_directories(ProgramFolder());
        m_systemInfo.programPath = ProgramFolder() + "/Velunder";
        m_systemInfo.adapters = {
            {"eth0", platform::AdapterType::Ethernet, {0, 0x0C, 0x29, 0x4F, 0x8E, 0x35}}};
        SetString(settings::kPotKey, settings::kHttpClient, "statpost");
        SetString(settings::kPotKey, settings::kHttpServerUrl, kReportPath);
        SetString(settings::kPotKey, settings::kHttpServer, kReportHost);
        SetString(settings::kPotKey, settings::kProductVer, "2.01.100");
        // Someone is at the console: a root test run starts the reporter as that user.
        m_session.user = 1000;
        ASSERT_TRUE(m_host.usage.Start());
    }
    void TearDown() override {
        m_page.reset();
        std::filesystem::current_path(m_savedCwd);
        uitest::UiTest::TearDown();
    }

    // The stored preferences as an earlier run left them.
    void StoreOptions(int consent, int sounds, int tray, int enabled, const std::string& zip) {
        SetDword(settings::kSettingsKey, settings::kApplicationDataCollection, consent);
        SetDword(settings::kSettingsKey, settings::kNotificationSoundsEnabled, sounds);
        SetDword(settings::kSettingsKey, settings::kEnableSystray, tray);
        SetDword(settings::kPotKey, settings::kPotEnabled, enabled);
        SetString(settings::kPotKey, settings::kZipCode, zip);
    }

    COptions& OpenPage() {
        m_page = std::make_unique<COptions>(nullptr, m_host);
        m_page->setGeometry(QRect());
        m_page->OnInitialUpdate();
        m_page->OnActivateView();
        return *m_page;
    }

    // A click as the user makes it: the box changes, then the page hears of it.
    static void Click(CCheckBox* box) { box->click(); }
    void Type(const QString& text) {
        m_page->ZipEdit()->selectAll();
        m_page->ZipEdit()->insert(text);
    }
    // A press, then the window's events until the store answered.
    void Press(int button) {
        m_page->OnCommand(button, 0);
        EXPECT_TRUE(WaitForWrites());
    }
    void PressApply() { Press(ID_APPLY); }
    bool WaitForWrites() { return m_host.writer.WaitForAnswers(std::chrono::seconds(20)); }

    static std::optional<std::uint32_t> Dword(const char* key, const char* name) {
        CRegistryKey k(key, HKEY_LOCAL_MACHINE, false);
        std::uint32_t value = 0;
        if (!k.ReadDword(name, &value)) return std::nullopt;
        return value;
    }
    static std::string ZipInRegistry() {
        char zip[260] = {};
        CRegistryKey k(settings::kPotKey, HKEY_LOCAL_MACHINE, false);
        k.ReadString260(settings::kZipCode, zip);
        return zip;
    }

    std::string ProgramFolder() const { return Dir() + "/bin"; }
    std::string TrayProgram() const { return Dir() + "/qelsystray"; }
    void InstallTrayProgram() const {
        std::ofstream(TrayProgram()) << "#!/bin/sh\n";
        std::filesystem::permissions(TrayProgram(), std::filesystem::perms::owner_all);
    }

    // The status reports started, as their command lines.
    std::vector<std::vector<std::string>> Reports() const {
        std::vector<std::vector<std::string>> reports;
        for (const auto& request : m_launcher.spawned) {
            if (request.argv.at(0) == ProgramFolder() + "/statpost")
                reports.push_back(request.argv);
        }
        return reports;
    }
    std::vector<platform::LaunchRequest> TrayStarts() const {
        std::vector<platform::LaunchRequest> starts;
        for (const auto& request : m_launcher.spawned) {
            if (request.argv.at(0) == TrayProgram()) starts.push_back(request);
        }
        return starts;
    }
    Records Usage() const { return uitest::UsageRecordsIn(m_system.UsageFile()); }

    std::string StoreFile() const { return m_system.dir.File("machine.db"); }
    void Poll() {
        CEvents events;
        CEventGenerator generator;
        m_page->OnUpsUpdate(events, nullptr, generator, 0);
    }
    bool ApplyAndCancelEnabled() const {
        const bool apply = m_page->ApplyButton()->isEnabled();
        EXPECT_EQ(apply, m_page->CancelButton()->isEnabled());
        return apply;
    }

    uitest::FakePageHost m_host;
    std::unique_ptr<COptions> m_page;
    testenv::FakeSystemInfo m_systemInfo;
    testenv::FakeConsoleSession m_session;

private:
    std::filesystem::path m_savedCwd = std::filesystem::current_path();
    testenv::ScopedReplacement<platform::SystemInfo> m_systemInfoInstalled{m_systemInfo};
    testenv::ScopedReplacement<platform::ConsoleSession> m_sessionInstalled{m_session};
};

TEST_F(OptionsPageTest, ControlsShowTheStoredPreferencesAtTheirPlaces) {
    StoreOptions(1, 0, 1, 1, "10115");
    COptions& page = OpenPage();
    EXPECT_TRUE(page.ConsentBox()->isChecked());
    EXPECT_FALSE(page.SoundsBox()->isChecked());
    EXPECT_TRUE(page.TrayBox()->isChecked());
    EXPECT_EQ(page.ZipEdit()->text(), "10115");
    EXPECT_TRUE(page.ZipEdit()->isEnabled());
    EXPECT_EQ(page.ZipEdit()->maxLength(), 5);
    EXPECT_EQ(page.Explanation()->Text(),
              LoadText(IDS_OPTIONS_EXPLAIN_1) + " " + LoadText(IDS_OPTIONS_EXPLAIN_2));
    EXPECT_EQ(page.PageTitle()->Text(), LoadText(IDS_MENU_OPTIONS));

    EXPECT_EQ(page.SoundsBox()->geometry(), RectFromLTRB(255, 100, 770, 118));
    EXPECT_EQ(page.TrayBox()->geometry(), RectFromLTRB(255, 124, 770, 142));
    EXPECT_EQ(page.ConsentBox()->geometry(), RectFromLTRB(255, 148, 770, 166));
    EXPECT_EQ(page.ZipEdit()->geometry(), RectFromLTRB(255, 295, 380, 315));
    EXPECT_EQ(page.DefaultsButton()->geometry(), RectFromLTRB(400, 435, 650, 460));
    // Stored values that differ from the defaults: only Defaults is offered.
    EXPECT_TRUE(page.DefaultsButton()->isEnabled());
    EXPECT_FALSE(page.ApplyButton()->isEnabled());
    EXPECT_FALSE(page.CancelButton()->isEnabled());

    // Letters never reach the ZIP code.
    page.ZipEdit()->setFocus();
    page.ZipEdit()->clear();
    QTest::keyClicks(page.ZipEdit(), "1a2b3");
    EXPECT_EQ(page.ZipEdit()->text(), "123");

    page.show();
    page.resize(800, 540);
    EXPECT_EQ(page.ApplyButton()->geometry(), RectFromLTRB(570, 445, 670, 470));
}

// The values are read in their stored order; the first one missing leaves itself and every later
// one at its default.
TEST_F(OptionsPageTest, ReadingStopsAtTheFirstMissingValue) {
    struct Case {
        const char* missing;
        const char* key;
        COptions::Record stored;
        const char* zip;
    };
    const Case cases[] = {
        {"none", nullptr, {1, 1, 0, 0, 1}, "10115"},
        {settings::kApplicationDataCollection, settings::kSettingsKey, {0, 1, 1, 1, 0}, ""},
        {settings::kNotificationSoundsEnabled, settings::kSettingsKey, {1, 1, 1, 1, 0}, ""},
        {settings::kEnableSystray, settings::kSettingsKey, {1, 1, 1, 0, 0}, ""},
        {settings::kPotEnabled, settings::kPotKey, {1, 1, 0, 0, 0}, ""},
        {settings::kZipCode, settings::kPotKey, {1, 1, 0, 0, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        StoreOptions(1, 0, 0, 1, "10115");
        if (c.key)
            platform::RegistryStore(platform::RegHive::LocalMachine).DeleteValue(c.key, c.missing);
        COptions& page = OpenPage();
        EXPECT_EQ(page.Stored(), c.stored);
        EXPECT_EQ(page.StoredZipCode(), c.zip);
    }
    // A stored code of fewer than five digits counts as none.
    StoreOptions(1, 0, 0, 1, "1011");
    EXPECT_EQ(OpenPage().StoredZipCode(), "");
}

// The user who withdraws consent sends one last report, with status 98, to the server the marker
// files beside the program choose; dev.ini beats stage.ini.
TEST_F(OptionsPageTest, WithdrawnConsentSendsOneStatusReport) {
    std::ofstream(ProgramFolder() + "/stage.ini");
    std::ofstream(ProgramFolder() + "/dev.ini");
    SetString(settings::kPotKey, settings::kHttpServerDev, "dev.velunder.invalid");
    SetString(settings::kPotKey, settings::kHttpServerStage, "stage.velunder.invalid");
    StoreOptions(1, 1, 1, 1, "10115");
    COptions& page = OpenPage();

    Click(page.ConsentBox());
    EXPECT_FALSE(page.ZipEdit()->isEnabled());
    PressApply();

    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0].size(), 4u);
    EXPECT_EQ(reports[0][1], "dev.velunder.invalid");
    EXPECT_EQ(reports[0][2], kReportPath);
    const std::string status = "&Status=" + Base64Encode("98");
    EXPECT_TRUE(reports[0][3].ends_with(status)) << reports[0][3];
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kApplicationDataCollection), 0u);
    EXPECT_EQ(Dword(settings::kPotKey, settings::kPotEnabled), 0u);

    // Applying again withdraws nothing more.
    Click(page.SoundsBox());
    PressApply();
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(OptionsPageTest, NoReportWithoutAStoredConsentOrWithReportsOff) {
    struct Case {
        const char* name;
        int storedConsent;
        int enabled;
        int clicks;  // on the consent box before Apply
    };
    const Case cases[] = {
        {"reports switched off (Enabled 0)", 1, 0, 1},
        {"consent stored 0, checked and cleared again", 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_launcher.spawned.clear();
        StoreOptions(c.storedConsent, 1, 1, c.enabled, "10115");
        COptions& page = OpenPage();
        for (int i = 0; i < c.clicks; ++i) Click(page.ConsentBox());
        PressApply();
        EXPECT_TRUE(m_launcher.spawned.empty());
        EXPECT_EQ(Dword(settings::kSettingsKey, settings::kApplicationDataCollection), 0u);
    }
}

// With consent given, only a five-digit code is stored; anything shorter is refused with the
// one message of the page and leaves the registry as it was.
TEST_F(OptionsPageTest, ConsentTakesOnlyAFiveDigitZipCode) {
    struct Case {
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {{"1011", false}, {"", false}, {"1", false}, {"90210", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        m_modal.shown.clear();
        StoreOptions(0, 1, 1, 0, "");
        COptions& page = OpenPage();
        page.show();
        Click(page.ConsentBox());
        EXPECT_TRUE(page.ZipEdit()->isEnabled());
        Type(QString::fromLatin1(c.typed));

        EXPECT_EQ(page.Apply(), c.accepted);
        EXPECT_TRUE(WaitForWrites());
        if (c.accepted) {
            EXPECT_TRUE(m_modal.shown.empty());
            EXPECT_EQ(Dword(settings::kSettingsKey, settings::kApplicationDataCollection), 1u);
            EXPECT_EQ(Dword(settings::kPotKey, settings::kPotEnabled), 1u);
            EXPECT_EQ(ZipInRegistry(), c.typed);
            EXPECT_FALSE(page.ApplyButton()->isEnabled());
        } else {
            EXPECT_EQ(m_modal.shown, (std::vector<QString>{LoadText(IDS_OPTIONS_ZIP_INVALID)}));
            EXPECT_EQ(Dword(settings::kSettingsKey, settings::kApplicationDataCollection), 0u);
            EXPECT_EQ(Dword(settings::kPotKey, settings::kPotEnabled), 0u);
            EXPECT_EQ(ZipInRegistry(), "");
            EXPECT_EQ(page.Stored()[COptions::Consent], 0);
            EXPECT_TRUE(page.ApplyButton()->isEnabled());
            EXPECT_EQ(page.focusWidget(), page.ZipEdit());
        }
    }
}

// Outside the United States, off 120 V or without an advanced UPS the consent is not offered,
// and whatever the registry holds for reports is stored back unchanged.
TEST_F(OptionsPageTest, ConsentIsOfferedOnlyWhereTheReportIsMeantFor) {
    struct Case {
        const char* name;
        const char* country;
        const char* nominal;
        std::uint32_t advanced;
        bool offered;
    };
    const Case cases[] = {
        {"US, 120 V, advanced", "US", "120", 1, true},
        {"another country", "CA", "120", 1, false},
        {"230 V", "US", "230", 1, false},
        {"not advanced", "US", "120", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetEnv("VELUNDER_COUNTRY", c.country);
        WriteUps(std::string(uitest::kHealthyUps) + "input.voltage.nominal: " + c.nominal + "\n");
        SetDword(settings::kSettingsKey, settings::kAdvancedUPS, c.advanced);
        StoreOptions(1, 1, 1, 1, "10115");
        COptions& page = OpenPage();
        EXPECT_EQ(page.ConsentBox()->isHidden(), !c.offered);
        EXPECT_EQ(page.ConsentBox()->isEnabled(), c.offered);
        EXPECT_EQ(page.ConsentBox()->isChecked(), c.offered);
        EXPECT_EQ(page.ZipEdit()->isHidden(), !c.offered);
        EXPECT_EQ(page.ZipLabel()->isHidden(), !c.offered);
        EXPECT_EQ(page.Explanation()->isHidden(), !c.offered);

        Click(page.SoundsBox());
        PressApply();
        EXPECT_EQ(Dword(settings::kPotKey, settings::kPotEnabled), 1u);
    }
}

TEST_F(OptionsPageTest, ThePollHidesTheZipCodeWhileTheUpsIsNotAdvanced) {
    StoreOptions(1, 1, 1, 1, "10115");
    COptions& page = OpenPage();
    CEvents events;
    CEventGenerator generator;
    page.OnUpsUpdate(events, nullptr, generator, StatusAdvancedUps);
    EXPECT_FALSE(page.ZipEdit()->isHidden());
    page.OnUpsUpdate(events, nullptr, generator, 0x2);
    EXPECT_TRUE(page.ZipEdit()->isHidden());
    EXPECT_TRUE(page.ZipLabel()->isHidden());
    page.OnUpsUpdate(events, nullptr, generator, StatusAdvancedUps);
    EXPECT_FALSE(page.ZipLabel()->isHidden());
}

// The tray program starts from its folder as a program, once, when the box is switched on and
// applied; switching it off only stores 0.
TEST_F(OptionsPageTest, SwitchingTheTrayOnStartsTheTrayProgramOnce) {
    InstallTrayProgram();
    StoreOptions(0, 1, 0, 0, "");
    COptions& page = OpenPage();

    Click(page.TrayBox());
    PressApply();
    PressApply();
    const auto starts = TrayStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].argv, (std::vector<std::string>{TrayProgram()}));
    EXPECT_EQ(starts[0].workingDir, Dir());
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 1u);

    Click(page.TrayBox());
    PressApply();
    EXPECT_EQ(TrayStarts().size(), 1u);
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 0u);
    EXPECT_TRUE(m_launcher.opened.empty());
}

TEST_F(OptionsPageTest, AMissingTrayProgramIsNeitherStartedNorOpened) {
    StoreOptions(0, 1, 0, 0, "");
    COptions& page = OpenPage();
    Click(page.TrayBox());
    PressApply();
    EXPECT_TRUE(m_launcher.spawned.empty());
    EXPECT_TRUE(m_launcher.opened.empty());
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 1u);
}

TEST_F(OptionsPageTest, TypingEnablesTheButtonsAndCancelTakesItBack) {
    StoreOptions(0, 1, 1, 0, "10115");
    COptions& page = OpenPage();
    EXPECT_FALSE(page.DefaultsButton()->isEnabled());

    Type("9021");
    EXPECT_TRUE(page.DefaultsButton()->isEnabled());
    EXPECT_TRUE(page.ApplyButton()->isEnabled());
    EXPECT_TRUE(page.CancelButton()->isEnabled());
    EXPECT_TRUE(page.HasChanges());

    page.OnCommand(ID_CANCEL, 0);
    EXPECT_EQ(page.ZipEdit()->text(), "10115");
    EXPECT_FALSE(page.HasChanges());
    EXPECT_FALSE(page.ApplyButton()->isEnabled());
}

// Defaults are applied at once: the stored consent is withdrawn (and reported) with the rest.
TEST_F(OptionsPageTest, DefaultsAreAppliedAtOnce) {
    StoreOptions(1, 0, 0, 1, "10115");
    COptions& page = OpenPage();
    Press(ID_DEFAULTS);

    EXPECT_EQ(Reports().size(), 1u);
    EXPECT_EQ(page.Stored(), COptions::kDefaults);
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kApplicationDataCollection), 0u);
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kNotificationSoundsEnabled), 1u);
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 1u);
    EXPECT_EQ(Dword(settings::kPotKey, settings::kPotEnabled), 0u);
    EXPECT_FALSE(page.ConsentBox()->isChecked());
    EXPECT_TRUE(page.SoundsBox()->isChecked());
    EXPECT_FALSE(page.DefaultsButton()->isEnabled());
    EXPECT_FALSE(page.ApplyButton()->isEnabled());
}

TEST_F(OptionsPageTest, ChoicesAndTheirOutcomeAreRecorded) {
    StoreOptions(0, 1, 1, 0, "");
    COptions& page = OpenPage();
    Click(page.SoundsBox());  // now clear
    Click(page.TrayBox());    // now clear
    Click(page.TrayBox());    // now checked
    Type("123");              // consent not given: no record
    Click(page.ConsentBox());
    Type("");
    Type("1234");
    Type("12345");
    Click(page.ConsentBox());  // cleared: no record
    PressApply();
    page.OnCommand(ID_CANCEL, 0);

    EXPECT_EQ(Usage(), (Records{{7, 56, 64},
                                {7, 77, 64},
                                {7, 77, 63},
                                {7, 55, 63},
                                {7, 57, 59},
                                {7, 57, 76},
                                {7, 57, 58},
                                {5, 13, 44},
                                {5, 13, 45}}));
}

TEST_F(OptionsPageTest, WithoutTheRightToChangeSettingsNothingCanBeChanged) {
    SetEnv("VELUNDER_IS_ADMIN", "0");
    StoreOptions(1, 1, 1, 1, "10115");
    COptions& page = OpenPage();
    for (QWidget* control : std::initializer_list<QWidget*>{
             page.SoundsBox(), page.ConsentBox(), page.TrayBox(), page.ZipEdit(),
             page.DefaultsButton(), page.ApplyButton(), page.CancelButton()}) {
        EXPECT_FALSE(control->isEnabled());
    }
}

// Another program holds the store when the page is made: nothing is known then, so the page
// offers nothing to edit and writes nothing from defaults. The first poll that reads the store
// shows what is stored, and an Apply writes the user's change and keeps the rest.
TEST_F(OptionsPageTest, AStoreHeldAtCreationIsNotKnownUntilAPollCanReadIt) {
    StoreOptions(0, 0, 0, 0, "");
    {
        testenv::StoreLockProcess lock(StoreFile());
        ASSERT_TRUE(lock.Held());
        COptions& page = OpenPage();
        EXPECT_FALSE(page.ValuesKnown());
        for (QWidget* control : std::initializer_list<QWidget*>{
                 page.SoundsBox(), page.ConsentBox(), page.TrayBox(), page.ZipEdit(),
                 page.DefaultsButton(), page.ApplyButton(), page.CancelButton()}) {
            EXPECT_FALSE(control->isEnabled());
        }
        // What the user reaches anyway changes nothing, and the polls go on.
        page.OnCommand(ID_DEFAULTS, 0);
        page.OnCommand(ID_APPLY, 0);
        Poll();
        EXPECT_FALSE(page.ValuesKnown());
        EXPECT_FALSE(m_host.writer.Pending());
    }
    Poll();
    ASSERT_TRUE(m_page->ValuesKnown());
    EXPECT_EQ(m_page->Stored(), (COptions::Record{0, 1, 0, 0, 0}));
    EXPECT_FALSE(m_page->SoundsBox()->isChecked());
    EXPECT_TRUE(m_page->SoundsBox()->isEnabled());
    EXPECT_TRUE(m_page->DefaultsButton()->isEnabled());

    Click(m_page->SoundsBox());
    PressApply();
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kNotificationSoundsEnabled), 1u);
    EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 0u);
}

// An Apply while another program holds the store: Apply returns at once, the polls go on, the
// page keeps the edit and its Apply until the store answers, and only then takes the values as
// stored and starts the tray program. A store held longer than a change may wait leaves the
// edit on the page with the note, and a later Apply stores it.
TEST_F(OptionsPageTest, AnApplyWhileTheStoreIsHeldLandsOnceItIsFreeOrStaysWithANote) {
    struct Case {
        const char* lockWaitMs;
        bool madeWhileHeld;
    };
    for (const Case c : {Case{"0", true}, Case{"300", false}}) {
        SCOPED_TRACE(c.lockWaitMs);
        SetEnv("VELUNDER_STORE_LOCK_WAIT_MS", c.lockWaitMs);
        m_launcher.spawned.clear();
        InstallTrayProgram();
        StoreOptions(0, 1, 0, 0, "");
        COptions& page = OpenPage();
        Click(page.TrayBox());

        auto lock = std::make_unique<testenv::StoreLockProcess>(StoreFile());
        ASSERT_TRUE(lock->Held());
        page.OnCommand(ID_APPLY, 0);
        Poll();
        EXPECT_TRUE(m_host.writer.Pending());
        EXPECT_TRUE(ApplyAndCancelEnabled());
        EXPECT_EQ(page.Stored()[COptions::Tray], 0);
        EXPECT_TRUE(TrayStarts().empty());
        if (c.madeWhileHeld) {
            lock.reset();
            EXPECT_TRUE(WaitForWrites());
        } else {
            EXPECT_FALSE(WaitForWrites());
            EXPECT_FALSE(page.NotSavedNote()->isHidden());
            EXPECT_EQ(page.NotSavedNote()->Text(), LoadText(IDS_SETTINGS_NOT_SAVED));
            EXPECT_TRUE(ApplyAndCancelEnabled());
            EXPECT_EQ(page.Edited()[COptions::Tray], 1);
            EXPECT_EQ(page.Stored()[COptions::Tray], 0);
            EXPECT_TRUE(TrayStarts().empty());
            lock.reset();
            EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 0u);
            PressApply();
        }
        EXPECT_EQ(Dword(settings::kSettingsKey, settings::kEnableSystray), 1u);
        EXPECT_EQ(page.Stored()[COptions::Tray], 1);
        EXPECT_EQ(TrayStarts().size(), 1u);
        EXPECT_FALSE(ApplyAndCancelEnabled());
        EXPECT_TRUE(page.NotSavedNote()->isHidden());
    }
}

}  // namespace
