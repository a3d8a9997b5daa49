/*
 * Edits the alarm choice and the quiet hours on two copies of one Record. The control handlers
 * change only m_edited, and UpdateButtons then compares it with m_stored. Apply and Defaults pass
 * m_edited to StoreEdited, which queues the registry write and sends the same values to the UPS;
 * m_stored follows when the write has succeeded. Until the store could be read, the controls stay
 * disabled and each poll tries the read again.
 */
#include "ui/pages/CAlarm.h"

#include "core/OsHelpers.h"
#include "core/QuietHours.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "devgate/Devgate.h"
#include "maker/UsageRecorder.h"
#include "platform/LocaleInfo.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

namespace {

constexpr std::uint8_t kUsageScreen = 8;
// Usage choice records: the setting, then its value.
constexpr std::uint8_t kUsageChoice = 26;
// The choice is added to this value: quiet hours, choice 2, is recorded as 25.
constexpr std::uint8_t kUsageFirstChoiceValue = 23;
constexpr std::uint8_t kUsageQuietHoursBox = 27;
constexpr std::uint8_t kUsageStartHour = 28;
constexpr std::uint8_t kUsageEndHour = 29;

// The alarm data item's values.
constexpr std::int32_t kAlarmSilenced = 1;
constexpr std::int32_t kAlarmEnabled = 2;

constexpr int kHours = 24;

constexpr unsigned kShown = ctlstyle::Visible;
constexpr unsigned kRadioStyle = ctlstyle::Visible | ctlstyle::TabStop;

struct ChoiceControl {
    int textId;
    int id;
    QRect rect;
    unsigned extraStyle;
};
// Entry i becomes m_choices[i], which the rest of the class indexes by Choice, so the order here
// must stay that of the enumeration.
constexpr ChoiceControl kChoiceControls[] = {
    {IDS_ALARM_ALWAYS_ON, ID_ALARM_ALWAYS_ON, RectFromLTRB(255, 170, 770, 200), 0},
    {IDS_ALARM_ALWAYS_OFF, ID_ALARM_ALWAYS_OFF, RectFromLTRB(255, 210, 770, 240), 0},
    {IDS_ALARM_QUIET_HOURS, ID_ALARM_QUIET_HOURS, RectFromLTRB(255, 250, 770, 280),
     ctlstyle::MultiLine},
};

// The Japanese texts are wider: the box starts further left to give its text room.
QRect QuietHoursBoxRect() {
    if (GetLocaleClass() == LocaleClass::Japanese) return RectFromLTRB(275, 290, 510, 310);
    return RectFromLTRB(290, 290, 510, 310);
}

// The hour as the user's locale writes a time of day, without seconds.
QString HourText(int hour) {
    platform::DateTime time;
    time.hour = hour;
    return QString::fromStdString(platform::LocaleInfo::FormatTime(time, false));
}

// Row number and hour are the same, 0 to 23. SelectHour and OnHourList rely on this and never
// parse the text.
void FillHours(CQelCombo* list) {
    for (int hour = 0; hour < kHours; ++hour) list->addItem(HourText(hour));
}

// An hour outside the list leaves it without a selection.
void SelectHour(CQelCombo* list, std::uint32_t hour) {
    // Compared unsigned, before the cast: with 24 rows, 23 selects the last one, while 24 or
    // 4294967295 gives -1 and not a negative or missing row.
    list->setCurrentIndex(hour < static_cast<std::uint32_t>(list->count()) ? static_cast<int>(hour)
                                                                           : -1);
}

}  // namespace

CAlarm::CAlarm(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void CAlarm::OnInitialUpdate() {
    CConfigure::OnInitialUpdate();
    auto* intro = new CStanTxt;
    intro->Create(LoadText(IDS_ALARM_INTRO), kShown, RectFromLTRB(255, 110, 770, 160), this);
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        const ChoiceControl& choice = kChoiceControls[i];
        m_choices[i] = new CRadio;
        m_choices[i]->Create(LoadText(choice.textId), kRadioStyle | choice.extraStyle, choice.rect,
                             this, choice.id);
    }
    m_quietHours = new CCheckBox;
    m_quietHours->Create(LoadText(IDS_ALARM_SILENCE_BETWEEN), kRadioStyle | ctlstyle::AutoCheck,
                         QuietHoursBoxRect(), this, ID_ALARM_QUIET_HOURS_BOX);
    m_startList = new CQelCombo;
    m_startList->Create(kRadioStyle, RectFromLTRB(510, 290, 620, 400), this, ID_ALARM_START_HOUR);
    m_between = new CStanTxt;
    m_between->Create(LoadText(IDS_ALARM_AND), kShown | ctlstyle::Center,
                      RectFromLTRB(623, 292, 660, 313), this, kNoControlId, true);
    m_endList = new CQelCombo;
    m_endList->Create(kRadioStyle, RectFromLTRB(660, 290, 770, 400), this, ID_ALARM_END_HOUR);

    // The lists need their rows before FillFromStore, because SelectHour checks the hour against
    // the row count.
    FillHours(m_startList);
    FillHours(m_endList);
    FillFromStore();
}

void CAlarm::FillFromStore() {
    const std::optional<Record> stored = ReadRecord();
    // Set first, since it decides whether UpdateButtons and WriteSettings do anything for this
    // page.
    SetValuesKnown(stored.has_value());
    if (!stored) {
        for (CRadio* choice : m_choices) choice->setEnabled(false);
        EnableQuietHours(false, false);
        return;
    }
    // Both copies start equal, so a fresh read leaves nothing to apply or cancel.
    m_stored = m_edited = *stored;
    // Undoes the disabling of an earlier failed read. It must come before ShowRecord, which
    // disables the buttons again for a user who may not change settings.
    for (CRadio* choice : m_choices) choice->setEnabled(true);
    ShowRecord(m_stored);
    // Needed again after SetValuesKnown, which updated the buttons while the copies still held
    // their former values.
    UpdateButtons();
}

void CAlarm::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_ALARM), IDB_TITLE_ALARM, PageMenu::Alarm});
}

void CAlarm::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                         std::uint32_t statusWord) {
    // The list pointer tells whether OnInitialUpdate has created the controls that FillFromStore
    // uses. Once a read has succeeded the store is not read again here, so a poll cannot overwrite
    // the user's edits.
    if (m_startList && !ValuesKnown()) FillFromStore();
    CConfigure::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool CAlarm::HasChanges() { return m_edited != m_stored; }

// Looks at the stored copy, not at the edits: while the stored values are the defaults, changing a
// control enables Apply and Cancel but not Defaults.
bool CAlarm::DiffersFromDefaults() { return Record{} != m_stored; }

// The result is true whatever the writer answers later. The edits count as changes until the
// stored copy takes them over, and a failed write leaves them in place to be applied again.
bool CAlarm::Apply() {
    StoreEdited();
    UpdateButtons();
    RecordButtonUsage(kUsageScreen, ButtonUsage::Apply);
    return true;
}

void CAlarm::Revert() {
    m_edited = m_stored;
    ShowRecord(m_stored);
    UpdateButtons();
    RecordButtonUsage(kUsageScreen, ButtonUsage::Cancel);
}

// Defaults take effect at once, without waiting for Apply.
void CAlarm::RestoreDefaults() {
    // The member initialisers of Record are the defaults: quiet hours chosen and in use, from 20
    // to 8.
    m_edited = Record{};
    StoreEdited();
    ShowRecord(m_edited);
    UpdateButtons();
    RecordButtonUsage(kUsageScreen, ButtonUsage::Defaults);
}

bool CAlarm::OnPageCommand(int id, int code) {
    switch (id) {
        case ID_ALARM_ALWAYS_ON:
            OnChoice(AlarmOn);
            return true;
        case ID_ALARM_ALWAYS_OFF:
            OnChoice(AlarmOff);
            return true;
        case ID_ALARM_QUIET_HOURS:
            OnChoice(AlarmQuietHours);
            return true;
        case ID_ALARM_QUIET_HOURS_BOX:
            OnQuietHoursBox();
            return true;
        case ID_ALARM_START_HOUR:
            OnHourList(m_startList, &m_edited.startHour, kUsageStartHour);
            return true;
        case ID_ALARM_END_HOUR:
            OnHourList(m_endList, &m_edited.endHour, kUsageEndHour);
            return true;
        default:
            return CConfigure::OnPageCommand(id, code);
    }
}

// Showing the whole edited record again also enables or disables the box and the hour lists to
// suit the new choice. The flag and the hours keep their edited values, so returning to quiet
// hours brings them back.
void CAlarm::OnChoice(std::uint32_t choice) {
    m_edited.choice = choice;
    ShowRecord(m_edited);
    App().Usage().RecordChoice(kUsageChoice,
                               static_cast<std::uint8_t>(kUsageFirstChoiceValue + choice));
    UpdateButtons();
}

// Only the lists depend on the box, so they are switched here directly, without ShowRecord.
void CAlarm::OnQuietHoursBox() {
    const bool checked = m_quietHours->isChecked();
    m_edited.quietHours = checked ? 1 : 0;
    m_startList->setEnabled(checked);
    m_endList->setEnabled(checked);
    App().Usage().RecordChoice(kUsageQuietHoursBox, checked ? 1 : 0);
    UpdateButtons();
}

void CAlarm::OnHourList(CQelCombo* list, std::uint32_t* hour, std::uint8_t usageSetting) {
    const int selected = list->currentIndex();
    // No selection is not an hour. The edited record keeps its value, even one outside the list,
    // until the user picks a row.
    if (selected < 0) return;
    *hour = static_cast<std::uint32_t>(selected);
    App().Usage().RecordChoice(usageSetting, static_cast<std::uint8_t>(selected));
    UpdateButtons();
}

// Brings the controls in line with a record without changing either copy. The hours and the box
// show their values under every choice, even where they are disabled. A choice other than the
// three leaves the radio buttons' marks as they were.
void CAlarm::ShowRecord(const Record& record) {
    if (record.choice == AlarmOn || record.choice == AlarmOff) {
        for (std::uint32_t i = 0; i < m_choices.size(); ++i) {
            m_choices[i]->setChecked(i == record.choice);
        }
        EnableQuietHours(false, false);
    } else if (record.choice == AlarmQuietHours) {
        m_choices[AlarmOn]->setChecked(false);
        m_choices[AlarmOff]->setChecked(false);
        m_choices[AlarmQuietHours]->setChecked(true);
        // The box can be used whenever quiet hours are chosen, the lists only if it is also
        // ticked.
        EnableQuietHours(true, record.quietHours != 0);
    }
    SelectHour(m_startList, record.startHour);
    SelectHour(m_endList, record.endHour);
    m_quietHours->setChecked(record.quietHours != 0);
    // Must stay last: the branches above enable controls by the record alone, and this takes that
    // back for a user who may not change settings.
    if (!MayChangeSettings()) {
        for (CRadio* choice : m_choices) choice->setEnabled(false);
        EnableQuietHours(false, false);
    }
}

void CAlarm::EnableQuietHours(bool box, bool lists) {
    m_quietHours->setEnabled(box);
    m_between->setEnabled(box);
    m_startList->setEnabled(lists);
    m_endList->setEnabled(lists);
}

// The quiet-hours flag means something only with the quiet-hours choice; with the others it is
// stored as 0, while the page keeps the box as the user left it.
void CAlarm::StoreEdited() {
    using platform::RegValue;
    // A copy, because the write is answered later and the user may go on editing. If the start
    // hour is applied as 21 and then set to 22, m_stored becomes 21 and the 22 still counts as a
    // change.
    const Record applied = m_edited;
    const std::uint32_t quietHours = applied.choice == AlarmQuietHours ? applied.quietHours : 0;
    WriteSettings({{settings::kSettingsKey, settings::kNotificationOffBetweenHours,
                    RegValue::Dword(quietHours)},
                   {settings::kSettingsKey, settings::kNotificationAlarmChoice,
                    RegValue::Dword(applied.choice)},
                   {settings::kSettingsKey, settings::kNotificationOffStartHour,
                    RegValue::Dword(applied.startHour)},
                   {settings::kSettingsKey, settings::kNotificationOffEndHour,
                    RegValue::Dword(applied.endHour)}},
                  [this, applied] { m_stored = applied; });
    // Sent without waiting for the writer's answer, so the UPS gets the values even if the store
    // is slow or refuses them.
    SendToUps(applied);
}

// A value missing from the store starts from its default.
std::optional<CAlarm::Record> CAlarm::ReadRecord() {
    Record record;
    CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    key.ReadDword(settings::kNotificationOffStartHour, &record.startHour);
    key.ReadDword(settings::kNotificationOffEndHour, &record.endHour);
    key.ReadDword(settings::kNotificationAlarmChoice, &record.choice);
    key.ReadDword(settings::kNotificationOffBetweenHours, &record.quietHours);
    // Asked after all four reads, so that a record mixed from stored values and defaults is not
    // taken for the real one.
    if (key.MetBusyStore()) return std::nullopt;
    return record;
}

// Turns the record into the UPS's alarm setting. Without a generator nothing is sent, and a choice
// other than the three sends nothing either.
void CAlarm::SendToUps(const Record& record) {
    CEventGenerator* generator = App().MainGenerator();
    if (!generator) return;
    switch (record.choice) {
        case AlarmOn:
            generator->SetDataItem(AudibleAlarmControl, kAlarmEnabled);
            break;
        case AlarmOff:
            generator->SetDataItem(AudibleAlarmControl, kAlarmSilenced);
            break;
        case AlarmQuietHours:
            // The hours applied, which may still be on their way to the store.
            if (record.quietHours != 0) {
                ApplyQuietHours(generator, {record.quietHours, record.startHour, record.endHour});
            } else {
                // Quiet hours chosen but the box not ticked means no silent period, so the alarm
                // is simply on.
                generator->SetDataItem(AudibleAlarmControl, kAlarmEnabled);
            }
            break;
        default:
            break;
    }
}
