#include "ui/pages/CRuntime.h"

#include "core/OsHelpers.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CGenTxt.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/ServiceHelpers.h"
#include "ui/framework/TextFormat.h"
#include "ui/pages/CHibernationDisabledDlg.h"
#include "ui/pages/HibernationSwitch.h"

namespace {

// Settings key values of the runtime choice and of the lists' bounds.
constexpr const char* kRuntimeMode = "Runtime mode";
constexpr const char* kRuntimeWhenOnBattery = "Runtime when onbattery";
constexpr const char* kMinRuntimeWhenOnBattery = "Min runtime when onbattery";
constexpr const char* kMaxRuntimeWhenOnBattery = "Max runtime when onbattery";
constexpr const char* kMinRuntimeRemaining = "Min runtime remaining";
constexpr const char* kMaxRuntimeRemaining = "Max runtime remaining";
constexpr const char* kMinLongRuntimeRemaining = "Min long runtime remaining";
constexpr const char* kMaxLongRuntimeRemaining = "Max long runtime remaining";

constexpr std::uint8_t kUsageScreen = 9;
constexpr std::uint8_t kUsageOnBatteryMinutes = 51;
constexpr std::uint8_t kUsageRemainingMinutes = 52;
constexpr std::uint8_t kUsageMode = 53;
constexpr std::uint8_t kUsageModeOnBattery = 30;
constexpr std::uint8_t kUsageModeRemaining = 31;

// A long-runtime UPS offers the remaining minutes in steps of five.
constexpr std::uint32_t kLongRuntimeStep = 5;

constexpr QColor kLinkBlue{0, 0, 255};
constexpr int kLinkHeight = 15;

constexpr unsigned kShown = ctlstyle::Visible;
constexpr unsigned kEditable = ctlstyle::Visible | ctlstyle::TabStop;

// Held for the whole program run, whichever page object fills first.
bool s_firstFillPending = true;

// No UPS offers protection after more minutes than this; a bound past it (a mistyped or
// damaged value) would only fill a list without end and stall the page.
constexpr std::uint32_t kMostMinutes = 999;

// One item per step from lowest to highest. A lowest value above the highest, or a bound past
// the most minutes, gives no items: an empty list keeps its stored minutes.
void FillMinutes(CQelCombo* list, std::uint32_t lowest, std::uint32_t highest, std::uint32_t step) {
    if (lowest > kMostMinutes || highest > kMostMinutes) return;
    const QString format = LoadText(IDS_FMT_MINUTES);
    for (std::uint32_t minutes = lowest; minutes <= highest; minutes += step) {
        list->addItem(FormatText(format, {static_cast<long long>(minutes)}));
        if (highest - minutes < step) break;  // the next step would pass the highest value
    }
}

// A value below the lowest or past the last item leaves the list without a selection.
void SelectMinutes(CQelCombo* list, std::uint32_t minutes, std::uint32_t lowest,
                   std::uint32_t step) {
    const std::uint32_t index = minutes >= lowest ? (minutes - lowest) / step : 0;
    const bool inList = minutes >= lowest && index < static_cast<std::uint32_t>(list->count());
    list->setCurrentIndex(inList ? static_cast<int>(index) : -1);
}

// nullopt while another program holds the store.
std::optional<bool> LongRuntimeUpsNow() {
    CRegistryKey technicalData(settings::kTechnicalDataKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t longRuntime = 0;
    const bool set = technicalData.ReadDword(settings::kLongrunUPS, &longRuntime) && longRuntime;
    if (technicalData.MetBusyStore()) return std::nullopt;
    return set;
}

}  // namespace

CRuntime::CRuntime(QWidget* parent, PageHost& host)
    : CConfigure(parent, host), m_hibernationDialog(new CHibernationDisabledDlg(this)) {
    SetHelpTopic("ov_ra_119.html");
}

void CRuntime::ResetFirstFill() { s_firstFillPending = true; }

void CRuntime::OnInitialUpdate() {
    m_longRuntime = false;
    CConfigure::OnInitialUpdate();

    auto* intro = new CStanTxt;
    intro->Create(LoadText(IDS_RUNTIME_INTRO), kShown, RectFromLTRB(255, 110, 770, 140), this);
    m_onBatteryButton = new CRadio;
    m_onBatteryButton->Create(LoadText(IDS_RUNTIME_ON_BATTERY), kEditable | ctlstyle::MultiLine,
                              RectFromLTRB(255, 150, 770, 170), this, ID_RUNTIME_ON_BATTERY);
    auto* onBatteryAsk = new CStanTxt;
    onBatteryAsk->Create(LoadText(IDS_RUNTIME_ON_BATTERY_ASK), kShown,
                         RectFromLTRB(255, 180, 770, 200), this);
    m_onBatteryList = new CQelCombo;
    m_onBatteryList->Create(kEditable, RectFromLTRB(255, 210, 370, 320), this,
                            ID_RUNTIME_ON_BATTERY_LIST);
    auto* onBatteryNote = new CStanTxt;
    onBatteryNote->Create(LoadText(IDS_RUNTIME_ON_BATTERY_NOTE), kShown,
                          RectFromLTRB(380, 210, 770, 265), this);
    m_remainingButton = new CRadio;
    m_remainingButton->Create(LoadText(IDS_RUNTIME_REMAINING), kEditable | ctlstyle::MultiLine,
                              RectFromLTRB(255, 255, 770, 285), this, ID_RUNTIME_REMAINING);
    auto* remainingAsk = new CStanTxt;
    remainingAsk->Create(LoadText(IDS_RUNTIME_REMAINING_ASK), kShown,
                         RectFromLTRB(255, 290, 770, 310), this);
    m_remainingList = new CQelCombo;
    m_remainingList->Create(kEditable, RectFromLTRB(255, 320, 370, 450), this,
                            ID_RUNTIME_REMAINING_LIST);
    auto* remainingNote = new CStanTxt;
    remainingNote->Create(LoadText(IDS_RUNTIME_REMAINING_NOTE), kShown,
                          RectFromLTRB(380, 315, 770, 400), this);
    if (MayChangeSettings()) {
        m_hibernationLink = new CGenTxt;
        m_hibernationLink->Create(LoadText(IDS_ENABLE_HIBERNATION), kShown | ctlstyle::Notify,
                                  RectFromLTRB(255, 390, 440, 430), this,
                                  ID_RUNTIME_ENABLE_HIBERNATION);
        m_hibernationLink->SetWeight(kWeightBold);
        m_hibernationLink->SetHeight(kLinkHeight);
        m_hibernationLink->SetTextColor(kLinkBlue);
    }

    // Nothing to edit before the stored choice is shown.
    SetValuesKnown(false);
    DisableEditing();
}

void CRuntime::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_RUNTIME), IDB_TITLE_RUNTIME, PageMenu::Runtime});
}

void CRuntime::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                           std::uint32_t statusWord) {
    if (m_onBatteryList) {
        if (s_firstFillPending) FirstFill();
        if (MayChangeSettings()) {
            if (m_hibernationLink) m_hibernationLink->setVisible(!IsHibernationAllowed());
        } else {
            DisableEditing();
        }
    }
    CConfigure::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool CRuntime::HasChanges() { return !m_edited.SameChoice(m_stored); }

bool CRuntime::DiffersFromDefaults() { return !RuntimeSettings{}.SameChoice(m_stored); }

bool CRuntime::Apply() {
    WriteChoice(m_edited);
    RecordButtonUsage(kUsageScreen, ButtonUsage::Apply);
    return true;
}

void CRuntime::Revert() {
    ShowRecord(m_stored);
    m_edited = m_stored;
    UpdateButtons();
    RecordButtonUsage(kUsageScreen, ButtonUsage::Cancel);
}

// Defaults are stored at once, bounds included: the lists are made anew from the default
// bounds, so that every item still stands for the minutes it shows. They become the stored copy
// once they are in the store.
void CRuntime::RestoreDefaults() {
    m_edited = RuntimeSettings{};
    ShowRecord(m_edited);
    WriteChoice(m_edited);
    UpdateButtons();
    RecordButtonUsage(kUsageScreen, ButtonUsage::Defaults);
}

bool CRuntime::OnPageCommand(int id, int code) {
    switch (id) {
        case ID_RUNTIME_REMAINING_LIST:
        case ID_RUNTIME_ON_BATTERY_LIST:
            OnListChange();
            return true;
        case ID_RUNTIME_ON_BATTERY:
            OnMode(AfterMinutesOnBattery);
            return true;
        case ID_RUNTIME_REMAINING:
            OnMode(AtMinutesRemaining);
            return true;
        case ID_RUNTIME_ENABLE_HIBERNATION:
            SwitchOnHibernation(*m_hibernationDialog);
            return true;
        default:
            return CConfigure::OnPageCommand(id, code);
    }
}

// A store that another program holds is no store of defaults: the fill waits for a poll at
// which every value can be read.
void CRuntime::FirstFill() {
    const std::optional<RuntimeSettings> stored = ReadRecord();
    const std::optional<bool> longRuntime = LongRuntimeUpsNow();
    if (!stored || !longRuntime) return;
    m_stored = *stored;
    m_longRuntime = *longRuntime;
    FillLists(m_stored);
    m_edited = m_stored;
    m_onBatteryButton->setEnabled(true);
    m_remainingButton->setEnabled(true);
    SetValuesKnown(true);
    ShowRecord(m_stored);
    s_firstFillPending = false;
}

// Both minute counts follow their lists, whichever list changed. A list without a selection
// keeps its count: a stored value outside the list (a limit the poll rewrote) stays as it is.
void CRuntime::OnListChange() {
    const int onBattery = m_onBatteryList->currentIndex();
    if (onBattery >= 0) {
        m_edited.onBattery = static_cast<std::uint32_t>(onBattery) + m_listBounds.minOnBattery;
    }
    const int remaining = m_remainingList->currentIndex();
    if (remaining >= 0) {
        const auto index = static_cast<std::uint32_t>(remaining);
        m_edited.remaining = m_longRuntime
                                 ? m_listBounds.minLongRemaining + kLongRuntimeStep * index
                                 : m_listBounds.minRemaining + index;
    }
    if (m_onBatteryButton->isChecked()) {
        m_edited.mode = AfterMinutesOnBattery;
        App().Usage().RecordChoice(kUsageOnBatteryMinutes,
                                   static_cast<std::uint8_t>(m_edited.onBattery & 0xFF));
    } else {
        m_edited.mode = AtMinutesRemaining;
        App().Usage().RecordChoice(kUsageRemainingMinutes,
                                   static_cast<std::uint8_t>(m_edited.remaining & 0xFF));
    }
    UpdateButtons();
}

void CRuntime::OnMode(Mode mode) {
    m_edited.mode = mode;
    App().Usage().RecordChoice(
        kUsageMode, mode == AfterMinutesOnBattery ? kUsageModeOnBattery : kUsageModeRemaining);
    ShowRecord(m_edited);
    UpdateButtons();
}

void CRuntime::FillLists(const RuntimeSettings& bounds) {
    m_onBatteryList->clear();
    m_remainingList->clear();
    FillMinutes(m_onBatteryList, bounds.minOnBattery, bounds.maxOnBattery, 1);
    if (m_longRuntime) {
        FillMinutes(m_remainingList, bounds.minLongRemaining, bounds.maxLongRemaining,
                    kLongRuntimeStep);
    } else {
        FillMinutes(m_remainingList, bounds.minRemaining, bounds.maxRemaining, 1);
    }
    m_listBounds = bounds;
}

void CRuntime::ShowRecord(const RuntimeSettings& record) {
    if (!record.SameBounds(m_listBounds)) FillLists(record);
    const bool onBattery = record.mode == AfterMinutesOnBattery;
    m_onBatteryButton->setChecked(onBattery);
    m_onBatteryList->setEnabled(onBattery);
    m_remainingButton->setChecked(!onBattery);
    m_remainingList->setEnabled(!onBattery);
    SelectMinutes(m_onBatteryList, record.onBattery, record.minOnBattery, 1);
    if (m_longRuntime) {
        SelectMinutes(m_remainingList, record.remaining, record.minLongRemaining, kLongRuntimeStep);
    } else {
        SelectMinutes(m_remainingList, record.remaining, record.minRemaining, 1);
    }
    UpdateButtons();
}

void CRuntime::DisableEditing() {
    m_onBatteryButton->setEnabled(false);
    m_remainingButton->setEnabled(false);
    m_onBatteryList->setEnabled(false);
    m_remainingList->setEnabled(false);
}

// The installation writes every value; one missing starts from its default.
std::optional<CRuntime::RuntimeSettings> CRuntime::ReadRecord() {
    RuntimeSettings record;
    CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    key.ReadDword(kRuntimeMode, &record.mode);
    key.ReadDword(kRuntimeWhenOnBattery, &record.onBattery);
    key.ReadDword(settings::kRuntimeRemainingLimit, &record.remaining);
    key.ReadDword(kMinRuntimeWhenOnBattery, &record.minOnBattery);
    key.ReadDword(kMaxRuntimeWhenOnBattery, &record.maxOnBattery);
    key.ReadDword(kMinRuntimeRemaining, &record.minRemaining);
    key.ReadDword(kMaxRuntimeRemaining, &record.maxRemaining);
    key.ReadDword(kMinLongRuntimeRemaining, &record.minLongRemaining);
    key.ReadDword(kMaxLongRuntimeRemaining, &record.maxLongRemaining);
    if (key.MetBusyStore()) return std::nullopt;
    return record;
}

void CRuntime::WriteChoice(const RuntimeSettings& record) {
    using platform::RegValue;
    WriteSettings(
        {{settings::kSettingsKey, kRuntimeWhenOnBattery, RegValue::Dword(record.onBattery)},
         {settings::kSettingsKey, settings::kRuntimeRemainingLimit,
          RegValue::Dword(record.remaining)},
         {settings::kSettingsKey, kRuntimeMode, RegValue::Dword(record.mode)}},
        [this, record] { m_stored = record; });
}
