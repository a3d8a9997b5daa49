// The runtime page as a user meets it on the simulated UPS: the two lists and their bounds, the
// three buttons, what Apply and Defaults store, the question on leaving, and the link that
// switches hibernation on.

#include <sys/stat.h>

#include <QPushButton>
#include <QTimer>

#include "SettingsPageStory.h"
#include "tests/support/StoreLock.h"
#include "ui/controls/CGenTxt.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/Rect.h"
#include "ui/framework/TextFormat.h"
#include "ui/pages/CHibernationDisabledDlg.h"
#include "ui/pages/CRuntime.h"

namespace {

using uitest::UsageRecord;

const std::vector<std::string> kRuntimeWriteOrder = {"Runtime when onbattery",
                                                     "Runtime remaining limit", "Runtime mode"};

// The nine values as the installation writes them, in field order.
struct Installed {
    std::uint32_t mode = 1, onBattery = 5, remaining = 5;
    std::uint32_t minOnBattery = 1, maxOnBattery = 5, minRemaining = 5, maxRemaining = 8;
    std::uint32_t minLong = 5, maxLong = 120;
};

class RuntimePageTest : public uitest::SettingsPageStory {
protected:
    void SetUp() override {
        SettingsPageStory::SetUp();
        // Hibernation is off until a test says otherwise.
        m_power.capabilities = platform::PowerCapabilities{true, false};
    }

    CRuntime* Open() { return SettingsPageStory::Open<CRuntime>(PageRuntime); }

    static void Install(const Installed& v, bool longRuntimeUps = false) {
        const std::pair<const char*, std::uint32_t> values[] = {
            {"Runtime mode", v.mode},
            {"Runtime when onbattery", v.onBattery},
            {"Runtime remaining limit", v.remaining},
            {"Min runtime when onbattery", v.minOnBattery},
            {"Max runtime when onbattery", v.maxOnBattery},
            {"Min runtime remaining", v.minRemaining},
            {"Max runtime remaining", v.maxRemaining},
            {"Min long runtime remaining", v.minLong},
            {"Max long runtime remaining", v.maxLong}};
        for (const auto& [name, value] : values) SetDword(settings::kSettingsKey, name, value);
        if (longRuntimeUps) SetDword(settings::kTechnicalDataKey, settings::kLongrunUPS, 1);
    }
    static QString Minutes(long long minutes) {
        return FormatText(LoadText(IDS_FMT_MINUTES), {minutes});
    }
    static QStringList Items(const CQelCombo* list) {
        QStringList items;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
        return items;
    }
    static QStringList MinuteItems(std::initializer_list<long long> minutes) {
        QStringList items;
        for (long long m : minutes) items << Minutes(m);
        return items;
    }

    std::string StoreFile() const { return m_system.dir.File("machine.db"); }
    static std::vector<QWidget*> EditingControls(const CRuntime* page) {
        return {page->OnBatteryButton(), page->RemainingButton(), page->OnBatteryList(),
                page->RemainingList(),   page->DefaultsButton(),  page->ApplyButton(),
                page->CancelButton()};
    }

    testenv::FakePowerInfo m_power;
    testenv::ScopedReplacement<platform::PowerInfo> m_powerInstalled{m_power};
};

TEST_F(RuntimePageTest, ListsHoldTheInstalledBoundsAndSelectTheStoredMinutes) {
    struct Case {
        const char* name;
        Installed installed;
        bool longRuntimeUps;
        QStringList onBatteryItems;
        int remainingCount;
        QString firstRemaining, lastRemaining;
        int onBatterySelected, remainingSelected;
    };
    const Case kCases[] = {
        {"stored defaults",
         {},
         false,
         MinuteItems({1, 2, 3, 4, 5}),
         4,
         Minutes(5),
         Minutes(8),
         4,
         0},
        {"long runtime",
         {.remaining = 120},
         true,
         MinuteItems({1, 2, 3, 4, 5}),
         24,
         Minutes(5),
         Minutes(120),
         4,
         23},
        // Between two items the lower one is selected.
        {"7 on long runtime",
         {.remaining = 7},
         true,
         MinuteItems({1, 2, 3, 4, 5}),
         24,
         Minutes(5),
         Minutes(120),
         4,
         0},
        // Below the lowest or past the last item: no selection.
        {"outside the lists",
         {.onBattery = 6, .remaining = 4},
         false,
         MinuteItems({1, 2, 3, 4, 5}),
         4,
         Minutes(5),
         Minutes(8),
         -1,
         -1},
        {"lowest above highest",
         {.minOnBattery = 6, .maxOnBattery = 5},
         false,
         {},
         4,
         Minutes(5),
         Minutes(8),
         -1,
         0},
    };
    for (const Case& c : kCases) {
        Install(c.installed, c.longRuntimeUps);
        CRuntime* page = Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->IsLongRuntimeUps(), c.longRuntimeUps) << c.name;
        EXPECT_EQ(Items(page->OnBatteryList()), c.onBatteryItems) << c.name;
        const QStringList remaining = Items(page->RemainingList());
        ASSERT_EQ(remaining.size(), c.remainingCount) << c.name;
        EXPECT_EQ(remaining.front(), c.firstRemaining) << c.name;
        EXPECT_EQ(remaining.back(), c.lastRemaining) << c.name;
        EXPECT_EQ(page->OnBatteryList()->currentIndex(), c.onBatterySelected) << c.name;
        EXPECT_EQ(page->RemainingList()->currentIndex(), c.remainingSelected) << c.name;
        EXPECT_TRUE(page->RemainingButton()->isChecked()) << c.name;
        EXPECT_FALSE(page->OnBatteryList()->isEnabled()) << c.name;
        EXPECT_FALSE(ApplyAndCancelEnabled(page)) << c.name;
        m_app.reset();
        SetDword(settings::kTechnicalDataKey, settings::kLongrunUPS, 0);
        CRuntime::ResetFirstFill();
    }
}

// A list's rectangle is its dropped-down extent: the closed box takes its top.
TEST_F(RuntimePageTest, ControlsSitAtTheirRectangles) {
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->OnBatteryButton()->geometry(), RectFromLTRB(255, 150, 770, 170));
    EXPECT_EQ(page->RemainingButton()->geometry(), RectFromLTRB(255, 255, 770, 285));
    const QRect onBattery = page->OnBatteryList()->geometry();
    EXPECT_EQ(onBattery.topLeft(), QPoint(255, 210));
    EXPECT_EQ(onBattery.width(), 115);
    const QRect remaining = page->RemainingList()->geometry();
    EXPECT_EQ(remaining.topLeft(), QPoint(255, 320));
    EXPECT_EQ(remaining.width(), 115);
}

TEST_F(RuntimePageTest, ChangingAListEnablesApplyAndCancelAndChangingItBackDisablesThem) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Choose(page->RemainingList(), 2);
    EXPECT_EQ(page->Edited().remaining, 7u);
    EXPECT_TRUE(ApplyAndCancelEnabled(page));
    EXPECT_FALSE(page->DefaultsButton()->isEnabled());

    Choose(page->RemainingList(), 0);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    EXPECT_EQ(UsageRecords(), (std::vector<UsageRecord>{{7, 52, 7}, {7, 52, 5}}));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(RuntimePageTest, ApplyStoresTheChoiceInOrder) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Click(page->OnBatteryButton());
    EXPECT_TRUE(page->OnBatteryList()->isEnabled());
    EXPECT_FALSE(page->RemainingList()->isEnabled());
    Choose(page->OnBatteryList(), 2);

    Click(page->ApplyButton());
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(Writes(), kRuntimeWriteOrder);
    EXPECT_EQ(StoredDword("Runtime mode"), 0u);
    EXPECT_EQ(StoredDword("Runtime when onbattery"), 3u);
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 5u);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    EXPECT_TRUE(page->DefaultsButton()->isEnabled());
    EXPECT_EQ(UsageRecords(), (std::vector<UsageRecord>{{7, 53, 30}, {7, 51, 3}, {5, 9, 44}}));
}

// A remaining limit outside the list (the poll rewrites it when a long-runtime UPS goes) is
// kept when only the other list is changed.
TEST_F(RuntimePageTest, ARemainingLimitOutsideTheListSurvivesAnOnBatteryChange) {
    Install({.remaining = 10});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->RemainingList()->currentIndex(), -1);
    Click(page->OnBatteryButton());
    Choose(page->OnBatteryList(), 3);
    Click(page->ApplyButton());
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(StoredDword("Runtime when onbattery"), 4u);
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 10u);
    EXPECT_EQ(page->Stored().remaining, 10u);
}

// A bound past 999 minutes (a damaged value: 4294967295 would fill a list until memory ran out)
// leaves that list empty, and the list's minutes stay as stored whatever the other list does.
TEST_F(RuntimePageTest, ABoundPast999MinutesEmptiesItsListAndKeepsItsStoredMinutes) {
    struct Case {
        const char* name;
        Installed installed;
        bool longRuntimeUps;
        int onBatteryCount, remainingCount;
    };
    const Case kCases[] = {
        {"on battery up to 999", {.mode = 0, .onBattery = 3, .maxOnBattery = 999}, false, 999, 4},
        {"on battery up to 1000", {.mode = 0, .onBattery = 3, .maxOnBattery = 1000}, false, 0, 4},
        {"on battery from 1000",
         {.mode = 0, .onBattery = 3, .minOnBattery = 1000, .maxOnBattery = 1001},
         false,
         0,
         4},
        {"remaining up to 1000", {.remaining = 7, .maxRemaining = 1000}, false, 5, 0},
        {"long remaining up to 1000", {.remaining = 7, .maxLong = 1000}, true, 5, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Install(c.installed, c.longRuntimeUps);
        CRuntime* page = Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->OnBatteryList()->count(), c.onBatteryCount);
        EXPECT_EQ(page->RemainingList()->count(), c.remainingCount);

        // The user turns to the other list, picks its second item and applies.
        const bool fromOnBattery = c.installed.mode == CRuntime::AfterMinutesOnBattery;
        Click(fromOnBattery ? page->RemainingButton() : page->OnBatteryButton());
        Choose(fromOnBattery ? page->RemainingList() : page->OnBatteryList(), 1);
        Click(page->ApplyButton());
        ASSERT_TRUE(WaitForWrites());
        EXPECT_EQ(StoredDword("Runtime when onbattery"), fromOnBattery ? 3u : 2u);
        EXPECT_EQ(StoredDword("Runtime remaining limit"), fromOnBattery ? 6u : 7u);

        m_app.reset();
        SetDword(settings::kTechnicalDataKey, settings::kLongrunUPS, 0);
        CRuntime::ResetFirstFill();
    }
}

TEST_F(RuntimePageTest, CancelShowsTheStoredCopyAgain) {
    Install({.mode = 0, .onBattery = 2});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Click(page->RemainingButton());
    Choose(page->RemainingList(), 3);
    Click(page->CancelButton());
    EXPECT_TRUE(page->OnBatteryButton()->isChecked());
    EXPECT_FALSE(page->RemainingButton()->isChecked());
    EXPECT_EQ(page->OnBatteryList()->currentIndex(), 1);
    EXPECT_EQ(page->RemainingList()->currentIndex(), 0);
    EXPECT_EQ(page->Edited().remaining, 5u);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(UsageRecords().back(), (UsageRecord{5, 9, 45}));
}

TEST_F(RuntimePageTest, DefaultsAreStoredAtOnceAndTheListsFollowTheirBounds) {
    Install({.mode = 0, .onBattery = 4, .minOnBattery = 2, .maxOnBattery = 6});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->DefaultsButton()->isEnabled());
    Click(page->DefaultsButton());
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(Writes(), kRuntimeWriteOrder);
    EXPECT_EQ(StoredDword("Runtime mode"), 1u);
    EXPECT_EQ(StoredDword("Runtime when onbattery"), 5u);
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 5u);
    EXPECT_FALSE(page->DefaultsButton()->isEnabled());
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    EXPECT_EQ(UsageRecords(), (std::vector<UsageRecord>{{5, 9, 46}}));

    // The list is made anew from the default bounds: every item is the minutes it stores.
    Click(page->OnBatteryButton());
    EXPECT_EQ(Items(page->OnBatteryList()).front(), Minutes(1));
    EXPECT_EQ(page->OnBatteryList()->currentText(), Minutes(5));
    Choose(page->OnBatteryList(), 1);
    EXPECT_EQ(page->Edited().onBattery, 2u);
    EXPECT_EQ(page->OnBatteryList()->currentText(), Minutes(2));
}

TEST_F(RuntimePageTest, LeavingWithEditsAsksAndYesAppliesWhileNoReverts) {
    struct Case {
        int answer;
        std::uint32_t stored;
    };
    // No first: Yes stores the value that the next round starts from.
    for (const Case& c : {Case{IDNO, 5}, Case{IDYES, 8}}) {
        Install({});
        CRuntime::ResetFirstFill();
        CRuntime* page = Open();
        ASSERT_NE(page, nullptr);
        Choose(page->RemainingList(), 3);
        m_modal.answers = {c.answer};
        m_modal.shown.clear();

        Pages().ShowPage(PageStatus, true);
        EXPECT_EQ(m_modal.shown, (std::vector<QString>{LoadText(IDS_ASK_APPLY_CHANGES)}));
        EXPECT_EQ(StoredDword("Runtime remaining limit"), c.stored);
        EXPECT_EQ(page->Stored().remaining, c.stored);
        EXPECT_EQ(page->Edited().remaining, c.stored);
        EXPECT_EQ(page->RemainingList()->currentIndex(), static_cast<int>(c.stored - 5));
        m_app.reset();
    }
}

TEST_F(RuntimePageTest, AUserWhoMayNotChangeSettingsSeesEverythingDisabledAndNoLink) {
    Install({});
    SetEnv("VELUNDER_IS_ADMIN", "0");
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Tick();
    for (QWidget* control : std::initializer_list<QWidget*>{
             page->OnBatteryButton(), page->RemainingButton(), page->OnBatteryList(),
             page->RemainingList(), page->DefaultsButton(), page->ApplyButton(),
             page->CancelButton()}) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    EXPECT_EQ(page->HibernationLink(), nullptr);
    EXPECT_EQ(page->RemainingList()->count(), 4);
}

TEST_F(RuntimePageTest, TheLinkSwitchesHibernationOnAndGoesAtTheNextPoll) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    CGenTxt* link = page->HibernationLink();
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isVisibleTo(page));
    EXPECT_EQ(link->geometry(), RectFromLTRB(255, 390, 440, 430));
    EXPECT_EQ(link->UsedFont().weight, kWeightBold);
    EXPECT_EQ(link->UsedFont().pixelHeight, 15);

    // Cancelled: nothing starts.
    m_modal.answers = {IDCANCEL};
    Click(link);
    EXPECT_EQ(m_modal.shown.back(), LoadText(IDS_DLG_HIBERNATION_TITLE));
    EXPECT_TRUE(m_launcher.spawned.empty());

    // Confirmed: the switch tool of the installation folder, hidden, with its one argument.
    m_modal.answers = {IDOK};
    Click(link);
    ASSERT_EQ(m_launcher.spawned.size(), 1u);
    const platform::LaunchRequest& request = m_launcher.spawned[0];
    EXPECT_EQ(request.argv, (std::vector<std::string>{Dir() + "/Dormex", "enable"}));
    EXPECT_TRUE(request.hidden);

    // The tool has not finished yet: the link stays. Once hibernation is allowed, it goes.
    Tick();
    EXPECT_TRUE(link->isVisibleTo(page));
    m_power.ReserveHibernationFile();
    Tick();
    EXPECT_FALSE(link->isVisibleTo(page));
}

// The question is the bundle's dialog; each button closes it with its own id.
TEST_F(RuntimePageTest, TheHibernationQuestionClosesWithTheIdOfItsButton) {
    ASSERT_TRUE(StartApp());
    for (int id : {IDC_OK, IDC_CANCEL}) {
        CHibernationDisabledDlg dialog(Front());
        EXPECT_EQ(dialog.windowTitle(), LoadText(IDS_DLG_HIBERNATION_TITLE));
        auto* button = qobject_cast<QPushButton*>(dialog.Control(id));
        ASSERT_NE(button, nullptr) << id;
        dialog.open();
        Click(button);
        EXPECT_EQ(dialog.result(), id);
        EXPECT_FALSE(dialog.isVisible());
    }
    CHibernationDisabledDlg dialog(Front());
    dialog.open();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), IDCANCEL);
}

// The edits are the user's until applied or cancelled: a UPS that goes away and comes back
// takes none of them.
TEST_F(RuntimePageTest, EditsSurviveTheUpsGoingAndComingBack) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Choose(page->RemainingList(), 3);
    m_modal.shown.clear();

    UnplugUps();
    Tick();
    EXPECT_EQ(Pages().CurrentPage(), PageAbout);
    WriteUps(uitest::kHealthyUps);
    Tick();
    EXPECT_EQ(Pages().CurrentPage(), PageRuntime);
    EXPECT_TRUE(m_modal.shown.empty());
    EXPECT_EQ(page->RemainingList()->currentIndex(), 3);
    EXPECT_EQ(page->Edited().remaining, 8u);
    EXPECT_TRUE(ApplyAndCancelEnabled(page));
}

// The switch tool may run as root: a folder others could change is no place to start it from.
TEST_F(RuntimePageTest, AnInstallationFolderOthersCouldChangeStartsNothing) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(chmod(Dir().c_str(), 0770), 0);
    m_modal.answers = {IDOK};
    Click(page->HibernationLink());
    EXPECT_TRUE(m_launcher.spawned.empty());
    chmod(Dir().c_str(), 0700);
}

TEST_F(RuntimePageTest, WithoutAnInstallationFolderConfirmingStartsNothing) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    CRegistryKey product(settings::kProductKey, HKEY_LOCAL_MACHINE, true);
    ASSERT_TRUE(product.WriteString(settings::kInstallPath, "", 1));
    m_modal.answers = {IDOK};
    Click(page->HibernationLink());
    EXPECT_EQ(m_modal.shown.size(), 1u);
    EXPECT_TRUE(m_launcher.spawned.empty());
}

// Another program holds the store through the first polls: nothing is known then, so the page
// shows nothing, offers nothing to edit and writes nothing. The first poll that reads the store
// shows what is stored, and an Apply writes the user's change and keeps the rest.
TEST_F(RuntimePageTest, AStoreHeldAtTheFirstPollsIsNotKnownUntilAPollCanReadIt) {
    Install({.mode = 0, .onBattery = 3, .remaining = 7});
    testenv::StoreWriteLog writes(StoreFile());
    CRuntime* page = nullptr;
    {
        testenv::StoreLockProcess lock(StoreFile());
        ASSERT_TRUE(lock.Held());
        ASSERT_TRUE(StartApp());
        page = dynamic_cast<CRuntime*>(Pages().Page(PageRuntime));
        ASSERT_NE(page, nullptr);
        Tick();
        Pages().ShowPage(PageRuntime, true);
        Tick();
        EXPECT_FALSE(page->ValuesKnown());
        EXPECT_EQ(page->OnBatteryList()->count(), 0);
        for (QWidget* control : EditingControls(page)) {
            EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
        }
        // What the user reaches anyway changes nothing.
        Click(page->OnBatteryButton());
        page->OnCommand(ID_APPLY, 0);
        page->OnCommand(ID_DEFAULTS, 0);
    }
    // Writes the other pages queued meanwhile land first, so that the poll meets a free store.
    ASSERT_TRUE(WaitForWrites());
    Tick();
    ASSERT_TRUE(page->ValuesKnown());
    EXPECT_EQ(page->Stored().mode, 0u);
    EXPECT_EQ(page->Stored().onBattery, 3u);
    EXPECT_EQ(page->Stored().remaining, 7u);
    EXPECT_TRUE(page->OnBatteryButton()->isChecked());
    EXPECT_EQ(page->OnBatteryList()->currentIndex(), 2);
    EXPECT_TRUE(page->RemainingButton()->isEnabled());
    EXPECT_TRUE(page->DefaultsButton()->isEnabled());
    for (const std::string& name : writes.Take()) EXPECT_NE(name.rfind("Runtime", 0), 0u) << name;

    Choose(page->OnBatteryList(), 4);
    Click(page->ApplyButton());
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(StoredDword("Runtime mode"), 0u);
    EXPECT_EQ(StoredDword("Runtime when onbattery"), 5u);
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 7u);
}

// An Apply while another program holds the store: the window goes on polling, the page keeps the
// edit and its Apply until the store answers, and the values applied land once the lock ends.
TEST_F(RuntimePageTest, AnApplyWhileTheStoreIsHeldLandsOnceItIsFreeAndTheWindowGoesOn) {
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Choose(page->RemainingList(), 2);
    {
        testenv::StoreLockProcess lock(StoreFile());
        ASSERT_TRUE(lock.Held());
        Click(page->ApplyButton());
        Tick();
        Tick();
        EXPECT_TRUE(App().Writer().Pending());
        EXPECT_TRUE(ApplyAndCancelEnabled(page));
        EXPECT_EQ(page->Edited().remaining, 7u);
        EXPECT_EQ(page->Stored().remaining, 5u);
    }
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(Writes(), kRuntimeWriteOrder);
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 7u);
    EXPECT_EQ(page->Stored().remaining, 7u);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    EXPECT_FALSE(page->NotSavedNote()->isVisible());
}

// A store held for longer than a change may wait: the page says so, keeps the edit and Apply,
// and the next Apply, once the store is free, stores it.
TEST_F(RuntimePageTest, ChangesThatCouldNotBeWrittenStayOnThePageWithANote) {
    SetEnv("VELUNDER_STORE_LOCK_WAIT_MS", "300");
    Install({});
    CRuntime* page = Open();
    ASSERT_NE(page, nullptr);
    Choose(page->RemainingList(), 2);
    testenv::StoreLockProcess lock(StoreFile());
    ASSERT_TRUE(lock.Held());
    Click(page->ApplyButton());
    EXPECT_FALSE(WaitForWrites());
    EXPECT_TRUE(page->NotSavedNote()->isVisible());
    EXPECT_EQ(page->NotSavedNote()->Text(), LoadText(IDS_SETTINGS_NOT_SAVED));
    EXPECT_TRUE(ApplyAndCancelEnabled(page));
    EXPECT_EQ(page->Edited().remaining, 7u);
    EXPECT_EQ(page->Stored().remaining, 5u);

    lock.Release();
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 5u);
    Click(page->ApplyButton());
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(StoredDword("Runtime remaining limit"), 7u);
    EXPECT_FALSE(page->NotSavedNote()->isVisible());
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
}

// Yes to the question on leaving while the store is held: the switch waits for the write with
// the window's events running (the lock ends from a timer meanwhile), then goes ahead; when the
// write cannot be made the user stays on the page, which says so.
TEST_F(RuntimePageTest, LeavingWithYesWaitsForTheWriteWithoutStoppingTheWindow) {
    struct Case {
        bool lockEndsMeanwhile;
        int pageAfter;
        std::uint32_t stored;
    };
    for (const Case& c : {Case{true, PageStatus, 8}, Case{false, PageRuntime, 5}}) {
        SetEnv("VELUNDER_STORE_LOCK_WAIT_MS", c.lockEndsMeanwhile ? "20000" : "300");
        Install({});
        CRuntime::ResetFirstFill();
        CRuntime* page = Open();
        ASSERT_NE(page, nullptr);
        Choose(page->RemainingList(), 3);
        m_modal.answers = {IDYES};
        testenv::StoreLockProcess lock(StoreFile());
        ASSERT_TRUE(lock.Held());
        if (c.lockEndsMeanwhile) QTimer::singleShot(300, [&lock] { lock.Release(); });

        Pages().ShowPage(PageStatus, true);
        EXPECT_EQ(Pages().CurrentPage(), c.pageAfter) << c.lockEndsMeanwhile;
        lock.Release();
        EXPECT_EQ(StoredDword("Runtime remaining limit"), c.stored) << c.lockEndsMeanwhile;
        EXPECT_EQ(page->Stored().remaining, c.stored) << c.lockEndsMeanwhile;
        EXPECT_EQ(page->Edited().remaining, 8u) << c.lockEndsMeanwhile;
        EXPECT_EQ(page->NotSavedNote()->isVisibleTo(page), !c.lockEndsMeanwhile);
        m_app.reset();
    }
}

// The program ends (window closed or Terminate) while a change waits for the store: it is
// finished first; one that still cannot be made is told to the user.
TEST_F(RuntimePageTest, TheEndOfTheProgramFinishesPendingWritesOrTellsTheUser) {
    struct Case {
        bool lockEndsMeanwhile;
        std::uint32_t stored;
        std::vector<QString> told;
    };
    const Case kCases[] = {{true, 7, {}}, {false, 5, {LoadText(IDS_SETTINGS_NOT_SAVED_AT_EXIT)}}};
    for (const Case& c : kCases) {
        SetEnv("VELUNDER_STORE_LOCK_WAIT_MS", c.lockEndsMeanwhile ? "20000" : "300");
        Install({});
        CRuntime::ResetFirstFill();
        CRuntime* page = Open();
        ASSERT_NE(page, nullptr);
        Choose(page->RemainingList(), 2);
        testenv::StoreLockProcess lock(StoreFile());
        ASSERT_TRUE(lock.Held());
        Click(page->ApplyButton());
        if (c.lockEndsMeanwhile) QTimer::singleShot(300, [&lock] { lock.Release(); });
        m_modal.shown.clear();

        App().ExitInstance();
        lock.Release();
        EXPECT_EQ(StoredDword("Runtime remaining limit"), c.stored) << c.lockEndsMeanwhile;
        EXPECT_EQ(m_modal.shown, c.told) << c.lockEndsMeanwhile;
        m_app.reset();
    }
}

}  // namespace
