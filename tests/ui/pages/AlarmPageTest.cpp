// The alarm page as a user meets it on the simulated UPS: the choice, the quiet hours and their
// lists, the three buttons, what Apply and Defaults store and send, and the question on leaving.

#include <fstream>

#include "SettingsPageStory.h"
#include "tests/support/FakeClock.h"
#include "tests/support/StoreLock.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/Rect.h"
#include "ui/pages/CAlarm.h"

namespace {

using uitest::UsageRecord;

// The values sent through SetDataItem and returned by UpsAlarm; they are doubles so that both can
// be compared directly.
constexpr double kSilenced = 1;
constexpr double kEnabled = 2;

// Compared with the whole list of writes, so a changed order, a missing key or an additional one
// fails the tests that use it.
const std::vector<std::string> kAlarmWriteOrder = {
    settings::kNotificationOffBetweenHours, settings::kNotificationAlarmChoice,
    settings::kNotificationOffStartHour, settings::kNotificationOffEndHour};

class AlarmPageTest : public uitest::SettingsPageStory {
protected:
    // The device file is written again after the base set-up because kHealthyUps has no beeper
    // line, and UpsAlarm needs one to read.
    void SetUp() override {
        SettingsPageStory::SetUp();
        WriteUps(std::string(uitest::kHealthyUps) + "ups.beeper.status: enabled\n");
    }
    CAlarm* Open() { return SettingsPageStory::Open<CAlarm>(PageAlarm); }

    // The UPS's alarm as its device file shows it to other programs: 1 silenced, 2 enabled.
    double UpsAlarm() const {
        // Opens the device file afresh on each call, so the result is what reached the UPS and not
        // what the program remembers having sent.
        std::ifstream device(m_system.DeviceFile());
        for (std::string line; std::getline(device, line);) {
            if (line.rfind("ups.beeper.status: ", 0) != 0) continue;
            // Any value other than "enabled" counts as silenced; "disabled" does not end in
            // "enabled", so the suffix test tells them apart.
            return line.ends_with("enabled") ? kEnabled : kSilenced;
        }
        // No beeper line found: 0 equals neither constant, so a comparison with either one fails.
        return 0;
    }
    // Goes through the running program's generator, so a page must have been opened first.
    void SetUpsAlarm(double value) {
        App().MainFrame()->Generator().SetDataItem(AudibleAlarmControl,
                                                   static_cast<std::int32_t>(value));
        Tick();  // the snapshot the quiet-hours check reads
    }
    // Writes straight to the machine store, past the page. Call it before opening the page, which
    // then loads these values as its stored copy. A braced record lists start hour, end hour,
    // choice and quiet-hours flag.
    static void StoreRecord(const CAlarm::Record& r) {
        SetDword(settings::kSettingsKey, settings::kNotificationOffStartHour, r.startHour);
        SetDword(settings::kSettingsKey, settings::kNotificationOffEndHour, r.endHour);
        SetDword(settings::kSettingsKey, settings::kNotificationAlarmChoice, r.choice);
        SetDword(settings::kSettingsKey, settings::kNotificationOffBetweenHours, r.quietHours);
    }
    // A fixed day on which the hour alone varies. Minutes are zero, so hour 6 means exactly 06:00,
    // the edge of a quiet period ending at 6.
    static platform::DateTime At(int hour) { return {2026, 12, 1, 14, hour, 0, 0, 0}; }
};

TEST_F(AlarmPageTest, ChangingAnHourEnablesApplyAndCancelAndChangingItBackDisablesThem) {
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    // Nothing stored yet: the page starts from the defaults, so Defaults has nothing to do.
    EXPECT_EQ(page->Stored(), CAlarm::Record{});
    EXPECT_FALSE(page->DefaultsButton()->isEnabled());
    EXPECT_FALSE(ApplyAndCancelEnabled(page));

    // A list's index is the hour itself, so entry 9 gives end hour 9.
    Choose(page->EndList(), 9);
    EXPECT_EQ(page->Edited().endHour, 9u);
    EXPECT_TRUE(ApplyAndCancelEnabled(page));
    // Defaults goes by the stored values, not the edited ones, so an edit that is not applied
    // leaves it disabled.
    EXPECT_FALSE(page->DefaultsButton()->isEnabled());

    // 8 is the stored end hour, so the edited record equals the stored one again and there is
    // nothing to apply or cancel.
    Choose(page->EndList(), 8);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    // Both selections are recorded, with the chosen hour last, even though the second undoes the
    // first.
    EXPECT_EQ(UsageRecords(), (std::vector<UsageRecord>{{7, 29, 9}, {7, 29, 8}}));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(AlarmPageTest, TheChoiceDecidesWhichQuietHourControlsAreEnabled) {
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    struct Step {
        CAlarm::Choice choice;
        bool boxAndText;
        bool lists;
    };
    // The page opens on quiet hours, so the steps start with another choice; the middle step then
    // has to enable the controls again and not merely find them enabled.
    const Step kSteps[] = {{CAlarm::AlarmOn, false, false},
                           {CAlarm::AlarmQuietHours, true, true},
                           {CAlarm::AlarmOff, false, false}};
    for (const Step& s : kSteps) {
        Click(page->ChoiceButton(s.choice));
        for (std::uint32_t c = 0; c < 3; ++c) {
            EXPECT_EQ(page->ChoiceButton(c)->isChecked(), c == s.choice) << s.choice;
        }
        EXPECT_EQ(page->QuietHoursBox()->isEnabled(), s.boxAndText) << s.choice;
        EXPECT_EQ(page->BetweenText()->isEnabled(), s.boxAndText) << s.choice;
        EXPECT_EQ(page->StartList()->isEnabled(), s.lists) << s.choice;
        EXPECT_EQ(page->EndList()->isEnabled(), s.lists) << s.choice;
    }
    // Back on quiet hours, the box unticked: the lists go off, the box stays usable.
    Click(page->ChoiceButton(CAlarm::AlarmQuietHours));
    Click(page->QuietHoursBox());
    EXPECT_FALSE(page->QuietHoursBox()->isChecked());
    EXPECT_EQ(page->Edited().quietHours, 0u);
    EXPECT_TRUE(page->QuietHoursBox()->isEnabled());
    EXPECT_FALSE(page->StartList()->isEnabled());
    // Four choice clicks and one box click, in order: on, quiet hours, off and quiet hours again,
    // then the box with its new value 0.
    EXPECT_EQ(UsageRecords(), (std::vector<UsageRecord>{
                                  {7, 26, 23}, {7, 26, 25}, {7, 26, 24}, {7, 26, 25}, {7, 27, 0}}));
}

TEST_F(AlarmPageTest, ApplyStoresInOrderAndSendsTheChoiceToTheUps) {
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(UpsAlarm(), kEnabled);

    // Never sound: the quiet-hours box stays ticked on the page but is stored as 0.
    Click(page->ChoiceButton(CAlarm::AlarmOff));
    Click(page->ApplyButton());
    // The writes are queued, so the store may be read only after they have landed.
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(Writes(), kAlarmWriteOrder);
    EXPECT_EQ(StoredDword(settings::kNotificationOffBetweenHours), 0u);
    EXPECT_EQ(StoredDword(settings::kNotificationAlarmChoice), 1u);
    EXPECT_EQ(StoredDword(settings::kNotificationOffStartHour), 20u);
    EXPECT_EQ(StoredDword(settings::kNotificationOffEndHour), 8u);
    EXPECT_TRUE(page->QuietHoursBox()->isChecked());
    EXPECT_EQ(UpsAlarm(), kSilenced);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    // The stored record now differs from the defaults, which gives Defaults something to do.
    EXPECT_TRUE(page->DefaultsButton()->isEnabled());

    Click(page->ChoiceButton(CAlarm::AlarmOn));
    // Called directly this time, without the button; the usage records below show the same entry
    // for both ways.
    EXPECT_TRUE(page->Apply());
    ASSERT_TRUE(WaitForWrites());
    // Four writes again although only the choice changed: Apply stores the whole record, not the
    // difference.
    EXPECT_EQ(Writes(), kAlarmWriteOrder);
    EXPECT_EQ(UpsAlarm(), kEnabled);
    EXPECT_EQ(UsageRecords(),
              (std::vector<UsageRecord>{{7, 26, 24}, {5, 8, 44}, {7, 26, 23}, {5, 8, 44}}));
}

// The quiet hours are checked against the clock when the user applies them, across midnight
// too, and only then.
TEST_F(AlarmPageTest, QuietHoursAreAppliedAgainstTheClockAtApply) {
    struct Case {
        int hour;
        std::uint32_t start, end;
        double before, after;
    };
    // The start hour belongs to the quiet period up to, but not including, the end hour. With 22
    // to 6, hours 23 and 3 are silent while 6 and 12 are not. Six rows begin with the opposite
    // alarm state, so the expected one has to come from Apply; the last checks that an alarm
    // already right stays as it is.
    const Case kCases[] = {
        {23, 22, 6, kEnabled, kSilenced}, {3, 22, 6, kEnabled, kSilenced},
        {12, 22, 6, kSilenced, kEnabled}, {6, 22, 6, kSilenced, kEnabled},
        {10, 9, 17, kEnabled, kSilenced}, {18, 9, 17, kSilenced, kEnabled},
        {12, 22, 6, kEnabled, kEnabled},
    };
    testenv::ScopedFakeClock clock(At(12));
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    for (const Case& c : kCases) {
        // The starting state is set through the program, which also polls, so the check in Apply
        // works from a snapshot that matches this row.
        SetUpsAlarm(c.before);
        clock.Set(At(c.hour));
        Choose(page->StartList(), static_cast<int>(c.start));
        Choose(page->EndList(), static_cast<int>(c.end));
        // Also with hours unchanged since the last round, as the question on leaving does.
        EXPECT_TRUE(page->Apply());
        EXPECT_EQ(UpsAlarm(), c.after) << c.hour << " in " << c.start << "-" << c.end;
    }
    // A poll later, past the end hour, leaves the alarm as the last Apply set it.
    clock.Set(At(10));
    Tick();
    EXPECT_EQ(UpsAlarm(), kEnabled);
}

TEST_F(AlarmPageTest, DefaultsAreStoredAndAppliedAtOnce) {
    struct Case {
        int hour;
        double before, after;
    };
    // The defaults' quiet hours run from 20:00 to 08:00.
    const Case kCases[] = {{23, kEnabled, kSilenced}, {12, kSilenced, kEnabled}};
    for (const Case& c : kCases) {
        // Stored anew each round, because the round before has left the defaults in the store. A
        // record that differs from them is what enables the Defaults button.
        StoreRecord({22, 6, CAlarm::AlarmOn, 0});
        testenv::ScopedFakeClock clock(At(c.hour));
        CAlarm* page = Open();
        ASSERT_NE(page, nullptr);
        SetUpsAlarm(c.before);
        ASSERT_TRUE(page->DefaultsButton()->isEnabled());

        Click(page->DefaultsButton());
        ASSERT_TRUE(WaitForWrites());
        EXPECT_EQ(Writes(), kAlarmWriteOrder);
        EXPECT_EQ(StoredDword(settings::kNotificationOffBetweenHours), 1u);
        EXPECT_EQ(StoredDword(settings::kNotificationAlarmChoice), 2u);
        EXPECT_EQ(StoredDword(settings::kNotificationOffStartHour), 20u);
        EXPECT_EQ(StoredDword(settings::kNotificationOffEndHour), 8u);
        // No separate Apply is needed: at 23 the default hours silence the alarm at once, at 12
        // they switch it on.
        EXPECT_EQ(UpsAlarm(), c.after) << c.hour;
        EXPECT_TRUE(page->ChoiceButton(CAlarm::AlarmQuietHours)->isChecked());
        EXPECT_EQ(page->StartList()->currentIndex(), 20);
        EXPECT_FALSE(page->DefaultsButton()->isEnabled());
        EXPECT_FALSE(ApplyAndCancelEnabled(page));
        EXPECT_EQ(UsageRecords(), (std::vector<UsageRecord>{{5, 8, 46}}));
        // Ends the program so that the next round opens a new page on the record stored above.
        m_app.reset();
    }
}

TEST_F(AlarmPageTest, AShutdownUnderWayLeavesTheAlarmAlone) {
    testenv::ScopedFakeClock clock(At(23));
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    // The flag belongs to the current user's store, so SetDword, which writes the machine's,
    // cannot set it.
    CRegistryKey user(settings::kSettingsKey, HKEY_CURRENT_USER, true);
    ASSERT_TRUE(user.WriteDword(settings::kShutdownStarted, 1));
    // 23 lies within 21 to 8, so without the flag this Apply would silence the alarm. The hour is
    // still stored below; only the command to the UPS is held back.
    Choose(page->StartList(), 21);
    Click(page->ApplyButton());
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(StoredDword(settings::kNotificationOffStartHour), 21u);
    EXPECT_EQ(UpsAlarm(), kEnabled);
}

TEST_F(AlarmPageTest, CancelShowsTheStoredCopyAgain) {
    // Differs from the defaults in both hours, so a Cancel that went back to the defaults would be
    // noticed.
    StoreRecord({21, 7, CAlarm::AlarmQuietHours, 1});
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    Click(page->ChoiceButton(CAlarm::AlarmOn));
    Choose(page->StartList(), 3);

    Click(page->CancelButton());
    // Cancel restores the edited record as well as the controls; if just one of them went back,
    // the page would show something other than what it would store.
    EXPECT_EQ(page->Edited(), page->Stored());
    EXPECT_TRUE(page->ChoiceButton(CAlarm::AlarmQuietHours)->isChecked());
    EXPECT_FALSE(page->ChoiceButton(CAlarm::AlarmOn)->isChecked());
    EXPECT_TRUE(page->StartList()->isEnabled());
    EXPECT_EQ(page->StartList()->currentIndex(), 21);
    EXPECT_EQ(page->EndList()->currentIndex(), 7);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(UsageRecords().back(), (UsageRecord{5, 8, 45}));
}

TEST_F(AlarmPageTest, LeavingWithEditsAsksAndYesAppliesWhileNoReverts) {
    struct Case {
        int answer;
        std::uint32_t storedChoice;
    };
    // No first: Yes stores the choice that the next round starts from.
    for (const Case& c : {Case{IDNO, CAlarm::AlarmQuietHours}, Case{IDYES, CAlarm::AlarmOff}}) {
        CAlarm* page = Open();
        ASSERT_NE(page, nullptr);
        Click(page->ChoiceButton(CAlarm::AlarmOff));
        // The answer must be in place before the page is left, because the question is asked
        // during ShowPage.
        m_modal.answers = {c.answer};
        m_modal.shown.clear();

        Pages().ShowPage(PageStatus, true);
        EXPECT_EQ(m_modal.shown, (std::vector<QString>{LoadText(IDS_ASK_APPLY_CHANGES)}));
        EXPECT_EQ(Pages().CurrentPage(), PageStatus);
        // 0xFFFFFFFF is what StoredDword gives for a value that is not stored: after No the choice
        // has not been written at all, while after Yes it is 1.
        EXPECT_EQ(StoredDword(settings::kNotificationAlarmChoice),
                  c.answer == IDYES ? 1u : 0xFFFFFFFFu);
        // The page object outlives leaving it, so its records can still be read: No puts the
        // default choice back, Yes makes the edit the stored copy.
        EXPECT_EQ(page->Stored().choice, c.storedChoice);
        EXPECT_EQ(page->Edited().choice, c.storedChoice);
        EXPECT_EQ(page->ChoiceButton(c.storedChoice)->isChecked(), true);
        m_app.reset();
    }
}

TEST_F(AlarmPageTest, AUserWhoMayNotChangeSettingsSeesEverythingDisabled) {
    // Set before the page is opened, so that the program starts up with these rights.
    SetEnv("VELUNDER_IS_ADMIN", "0");
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    std::vector<QWidget*> controls = {
        page->QuietHoursBox(),  page->StartList(),   page->EndList(),     page->BetweenText(),
        page->DefaultsButton(), page->ApplyButton(), page->CancelButton()};
    for (std::uint32_t c = 0; c < 3; ++c) controls.push_back(page->ChoiceButton(c));
    for (QWidget* control : controls) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    // A click on a disabled button must change nothing, so the edited record still equals the
    // stored one.
    Click(page->ChoiceButton(CAlarm::AlarmOn));
    EXPECT_EQ(page->Edited(), page->Stored());
}

TEST_F(AlarmPageTest, HourListsAndTheQuietHoursBoxFollowTheLocale) {
    struct Case {
        const char* lang;
        const char* crtName;
        QString hour20;
        QRect box;
    };
    // The Japanese box starts 15 pixels further left, at 275, and keeps its right edge at 510. The
    // lists, the text between them and the choice button stay put in all three locales.
    const Case kCases[] = {
        {"en_US.UTF-8", "English_United States.1252", "8:00 PM", RectFromLTRB(290, 290, 510, 310)},
        {"de_DE.UTF-8", "German_Germany.1252", "20:00", RectFromLTRB(290, 290, 510, 310)},
        {"ja_JP.UTF-8", "Japanese_Japan.932", "20:00", RectFromLTRB(275, 290, 510, 310)},
    };
    // Both variables take precedence over LANG, so either one left set would override the locale
    // each case asks for.
    m_system.env.Set("LC_ALL", std::nullopt);
    m_system.env.Set("LC_TIME", std::nullopt);
    for (const Case& c : kCases) {
        SetEnv("LANG", c.lang);
        SetEnv("VELUNDER_LOCALE_NAME", c.crtName);
        CAlarm* page = Open();
        ASSERT_NE(page, nullptr);
        for (CQelCombo* list : {page->StartList(), page->EndList()}) {
            // One entry for each hour from 0 to 23, which is why entry 20 must read 8:00 PM or
            // 20:00.
            ASSERT_EQ(list->count(), 24) << c.lang;
            EXPECT_EQ(list->itemText(20), c.hour20) << c.lang;
        }
        EXPECT_EQ(page->QuietHoursBox()->geometry(), c.box) << c.lang;
        EXPECT_EQ(page->StartList()->geometry().topLeft(), QPoint(510, 290));
        EXPECT_EQ(page->EndList()->geometry().topLeft(), QPoint(660, 290));
        EXPECT_EQ(page->BetweenText()->geometry(), RectFromLTRB(623, 292, 660, 313));
        EXPECT_EQ(page->ChoiceButton(CAlarm::AlarmQuietHours)->geometry(),
                  RectFromLTRB(255, 250, 770, 280));
        m_app.reset();
    }
}

// Another program holds the store as the page is made: the page knows nothing, offers nothing to
// edit and writes nothing, until a poll reads what is stored.
TEST_F(AlarmPageTest, AStoreHeldAsThePageIsMadeIsNotKnownUntilAPollCanReadIt) {
    StoreRecord({22, 6, CAlarm::AlarmOff, 0});
    CAlarm* page = nullptr;
    {
        // Another process holds the store's file until the end of this block, covering the start
        // of the program and its first poll.
        testenv::StoreLockProcess lock(m_system.dir.File("machine.db"));
        ASSERT_TRUE(lock.Held());
        ASSERT_TRUE(StartApp());
        page = dynamic_cast<CAlarm*>(Pages().Page(PageAlarm));
        ASSERT_NE(page, nullptr);
        // A poll that still cannot read the store must leave the values unknown and not take the
        // defaults for them.
        Tick();
        EXPECT_FALSE(page->ValuesKnown());
        std::vector<QWidget*> controls = {page->QuietHoursBox(), page->StartList(),
                                          page->EndList(),       page->DefaultsButton(),
                                          page->ApplyButton(),   page->CancelButton()};
        for (std::uint32_t c = 0; c < 3; ++c) controls.push_back(page->ChoiceButton(c));
        for (QWidget* control : controls) {
            EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
        }
        // Sent as a command because the button is disabled. Had the page obeyed, the default
        // choice 2 would be stored; the last check finds the original 1.
        page->OnCommand(ID_DEFAULTS, 0);
    }
    // Writes the other pages queued meanwhile land first, so that the poll meets a free store.
    ASSERT_TRUE(WaitForWrites());
    Tick();
    ASSERT_TRUE(page->ValuesKnown());
    EXPECT_EQ(page->Stored(), (CAlarm::Record{22, 6, CAlarm::AlarmOff, 0}));
    EXPECT_EQ(page->Edited(), page->Stored());
    EXPECT_TRUE(page->ChoiceButton(CAlarm::AlarmOff)->isChecked());
    EXPECT_TRUE(page->ChoiceButton(CAlarm::AlarmOn)->isEnabled());
    EXPECT_TRUE(page->DefaultsButton()->isEnabled());
    EXPECT_EQ(StoredDword(settings::kNotificationAlarmChoice), 1u);
}

// The quiet-hours check right after an Apply goes by the hours applied, though another program
// still holds the store they are on their way to.
TEST_F(AlarmPageTest, TheQuietHoursCheckUsesTheHoursAppliedWhileTheStoreIsHeld) {
    // Noon lies outside the default hours, 20 to 8, but inside the 10 to 14 chosen below, so the
    // alarm can be silenced only if the check uses the new hours.
    testenv::ScopedFakeClock clock(At(12));
    CAlarm* page = Open();
    ASSERT_NE(page, nullptr);
    SetUpsAlarm(kEnabled);
    Choose(page->StartList(), 10);
    Choose(page->EndList(), 14);
    {
        testenv::StoreLockProcess lock(m_system.dir.File("machine.db"));
        ASSERT_TRUE(lock.Held());
        Click(page->ApplyButton());
        EXPECT_EQ(UpsAlarm(), kSilenced);
        // The command to the UPS does not wait for the store, but the edits count as unsaved until
        // the writes land, so Apply and Cancel stay enabled while the lock is held.
        EXPECT_TRUE(ApplyAndCancelEnabled(page));
    }
    ASSERT_TRUE(WaitForWrites());
    EXPECT_EQ(StoredDword(settings::kNotificationOffStartHour), 10u);
    EXPECT_EQ(StoredDword(settings::kNotificationOffEndHour), 14u);
    EXPECT_FALSE(ApplyAndCancelEnabled(page));
}

}  // namespace
