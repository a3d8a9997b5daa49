#include "ui/framework/CStatus.h"

#include <algorithm>

#include "core/StatusWord.h"
#include "devgate/Devgate.h"
#include "ui/base/CommandIds.h"
#include "ui/base/LibraryTextSource.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusLink.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CLoadBar.h"
#include "ui/framework/TextFormat.h"

namespace {

struct RowSpec {
    int labelStringId;
    QRect label;
    QRect value;
    int iconId;
    bool visible;
};
// Indexed by CStatus::Row, so the entries must stay in the order of that enum. The rectangles are
// the layout at creation; PlaceMeasurementRows moves the last four rows once a nonzero status word
// arrives, and their visible flags hold until UpdateMeasurements first runs.
constexpr std::array<RowSpec, CStatus::kRowCount> kRows = {{
    {IDS_ROW_POWER_SOURCE, RectFromLTRB(255, 107, 700, 132), RectFromLTRB(560, 103, 850, 125),
     IDI_ROW_UTILITY, true},
    {IDS_ROW_BATTERY_CHARGE, RectFromLTRB(255, 132, 700, 154), RectFromLTRB(560, 125, 850, 147),
     IDI_ROW_BATTERY, true},
    {IDS_ROW_BATTERY_STATE, RectFromLTRB(255, 154, 700, 176), RectFromLTRB(560, 147, 850, 169),
     IDI_ROW_BATTERY_STATE, true},
    {IDS_ROW_LAST_PROBLEM, RectFromLTRB(255, 176, 700, 198), RectFromLTRB(560, 169, 850, 191),
     IDI_ROW_POWER_PROBLEM, true},
    {IDS_ROW_LAST_SELFTEST, RectFromLTRB(255, 198, 700, 220), RectFromLTRB(560, 191, 850, 213),
     IDI_ROW_SELFTEST, true},
    {IDS_ROW_INPUT_VOLTAGE, RectFromLTRB(255, 220, 700, 242), RectFromLTRB(560, 213, 850, 234),
     IDI_ROW_VOLTAGE, true},
    {IDS_ROW_OUTPUT_VOLTAGE, RectFromLTRB(255, 242, 700, 264), RectFromLTRB(560, 234, 850, 256),
     IDI_ROW_VOLTAGE, false},
    {IDS_ROW_INPUT_FREQUENCY, RectFromLTRB(255, 264, 700, 288), RectFromLTRB(560, 256, 850, 278),
     IDI_ROW_FREQUENCY, false},
    {IDS_ROW_OUTPUT_FREQUENCY, RectFromLTRB(255, 288, 700, 310), RectFromLTRB(560, 278, 850, 300),
     IDI_ROW_FREQUENCY, false},
}};

// The measurements the UPS may offer beyond the input voltage, with the format of each.
struct MeasurementSpec {
    CStatus::Row row;
    DataItemKey key;
    int formatStringId;
};
constexpr MeasurementSpec kMeasurements[] = {
    {CStatus::RowMeasurement7, StatusRow7Value, IDS_FMT_VOLTS},
    {CStatus::RowMeasurement8, StatusRow8Value, IDS_FMT_HERTZ},
    {CStatus::RowMeasurement9, StatusRow9Value, IDS_FMT_HERTZ},
};

// Status-link captions start right of their icon.
constexpr int kIconMargin = 40;
constexpr int kRowPitch = 20;
constexpr QColor kBarRed{255, 0, 0};
constexpr QColor kBarBlue{0, 0, 255};
// Both limits are exclusive: 80 percent still counts as medium and 81 as high, 50 as normal and 51
// as medium.
constexpr int kHighLoadPercent = 80;
constexpr int kMediumLoadPercent = 50;

// A missing value gives false just as a different one does, so callers need no presence test of
// their own.
bool Is(const std::optional<double>& value, double wanted) { return value && *value == wanted; }

// The cast drops the fraction: a charge of 99.7 reads "99 %".
QString Percent(double charge) {
    return QStringLiteral("%1 %").arg(static_cast<long long>(charge));
}

}  // namespace

CStatus::CStatus(QWidget* parent, PageHost& host)
    : CMonitorSystem(parent, host), m_stats(LibraryTextSource::Instance()) {
    SetHelpTopic("ov_ra_17.html");
}

void CStatus::OnInitialUpdate() {
    CMonitorSystem::OnInitialUpdate();
    for (int r = 0; r < kRowCount; ++r) {
        const RowSpec& def = kRows[static_cast<size_t>(r)];
        const unsigned shown = def.visible ? ctlstyle::Visible : 0u;
        m_labels[r] = new CStanTxt;
        m_labels[r]->Create(LoadText(def.labelStringId), shown, def.label, this);
        m_values[r] = new CStatusLink;
        m_values[r]->Create(QString(), shown, def.value, this, kNoControlId);
        m_values[r]->SetTextLeft(kIconMargin);
        // m_icons starts out as zeros, so for a nonzero id this first call gets past the equality
        // test in SetRowIcon and loads the picture.
        SetRowIcon(static_cast<Row>(r), def.iconId);
    }

    constexpr unsigned kShown = ctlstyle::Visible;
    m_loadTitle = new CStanTxt;
    m_loadTitle->Create(LoadText(IDS_LOAD_TITLE), kShown, RectFromLTRB(255, 320, 700, 340), this,
                        kNoControlId, true);
    m_loadBar = new CLoadBar;
    m_loadBar->Create(kShown, RectFromLTRB(255, 350, 730, 360), this, ID_STATUS_LOAD_BAR);
    m_loadBarLabel = new CStanTxt;
    m_loadBarLabel->Create(LoadText(IDS_LOAD_BAR_UNIT), kShown, RectFromLTRB(735, 347, 850, 367),
                           this);
    // The three texts start at the left end, near the middle and near the right end of the bar,
    // which spans 255 to 730. The last one is right-aligned, so its number ends where the bar
    // ends.
    const QRect scaleRects[] = {RectFromLTRB(255, 360, 730, 380), RectFromLTRB(465, 360, 730, 380),
                                RectFromLTRB(700, 360, 730, 380)};
    for (size_t i = 0; i < m_scale.size(); ++i) {
        m_scale[i] = new CStanTxt;
        const unsigned align = i + 1 == m_scale.size() ? ctlstyle::Right : 0u;
        m_scale[i]->Create(QString(), kShown | align, scaleRects[i], this);
    }
    m_loadDescription = new CStanTxt;
    m_loadDescription->Create(QString(), kShown, RectFromLTRB(255, 385, 770, 440), this);

    // The base class leaves the footer alone until this call has set its flag.
    CreateFooterControls();
}

void CStatus::OnActivateView() {
    CMonitorSystem::OnActivateView();
    SetMenuBold(PageMenu::Status);
    SetPageTitle(LoadText(IDS_MENU_STATUS));
    SetPagePicture(IDB_TITLE_STATUS);
}

void CStatus::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                          std::uint32_t statusWord) {
    // The first value control stands for them all: it is null until OnInitialUpdate has run.
    if (m_values[0]) {
        UpdatePowerSource(snapshot);
        UpdateBattery(snapshot, generator);
        UpdateHistory();
        // Comes after UpdateHistory because it may replace the self-test text written there. A
        // status word of 0 keeps the present layout and the visibility of the load section.
        if (statusWord != 0) PlaceMeasurementRows(statusWord);
        UpdateMeasurements(snapshot, generator);
        UpdateLoad(snapshot, generator);
        if (statusWord != 0) ShowLoadSection(statusWord & StatusLoadCapacity);
    }
    CMonitorSystem::OnUpsUpdate(events, snapshot, generator, statusWord);
}

// A null snapshot and a missing reading both show as unknown. Exactly 1.0 means utility power, and
// any other reported number means battery.
void CStatus::UpdatePowerSource(const CUPSData* snapshot) {
    const std::optional<double> utility = snapshot ? snapshot->UtilityPower : std::nullopt;
    if (!utility) {
        SetRow(RowPowerSource, LoadText(IDS_UNKNOWN));
        SetRowIcon(RowPowerSource, IDI_ROW_UTILITY);
    } else if (*utility == 1.0) {
        SetRow(RowPowerSource, LoadText(IDS_UTILITY_POWER));
        SetRowIcon(RowPowerSource, IDI_ROW_UTILITY);
    } else {
        SetRow(RowPowerSource, LoadText(IDS_BATTERY_POWER));
        SetRowIcon(RowPowerSource, IDI_ROW_BATTERY);
    }
}

void CStatus::UpdateBattery(const CUPSData* snapshot, CEventGenerator& generator) {
    // An empty snapshot stands in for a null one, so the tests below look at the optional fields
    // only.
    const CUPSData none;
    const CUPSData& s = snapshot ? *snapshot : none;
    // A charge the UPS does not report leaves the charge row as it was.
    auto showCharge = [&] {
        if (s.BatteryCharge) SetRow(RowBatteryValue, Percent(*s.BatteryCharge));
    };

    // The replace flag outranks the rest: it sets the state row even when the battery is reported
    // as connected and charging.
    if (Is(s.ReplaceBatteryFlag, 1.0)) {
        showCharge();
        SetRow(RowBatteryState, LoadText(IDS_BATTERY_REPLACE));
        return;
    }
    if (s.BatteryConnected && *s.BatteryConnected != 0.0) {
        // Without a utility reading, charging and discharging cannot be told apart, so both rows
        // keep their last text.
        if (!s.UtilityPower) return;
        showCharge();
        if (*s.UtilityPower == 0.0) {
            SetRow(RowBatteryState, LoadText(IDS_BATTERY_DISCHARGING));
        } else if (s.BatteryCharge) {
            // The unrounded charge is compared here, so 99.7 still counts as charging while the
            // charge row reads "99 %".
            SetRow(RowBatteryState,
                   LoadText(*s.BatteryCharge < 100.0 ? IDS_BATTERY_CHARGING : IDS_BATTERY_FULL));
        }
        return;
    }

    // Reached when the battery is reported as absent or not reported at all. A snapshot with the
    // flag sets or clears the latch; one without it leaves the latch alone.
    if (s.ConditionFlagA) m_batteryLatch = *s.ConditionFlagA == 1.0;
    double check = 0.0;
    const bool checkRead = generator.GetDataItem(BatteryCheckValue, &check) == RESULT_OK;
    int text = 0;
    // A check that reads 0 wins over the latch. A failed read proves nothing, so the latch decides
    // then, and if that is clear too, both rows stay as they were.
    if (checkRead && check == 0.0) {
        text = IDS_BATTERY_NOT_CONNECTED;
    } else if (m_batteryLatch) {
        text = IDS_BATTERY_REPLACE;
    }
    if (text != 0) {
        SetRow(RowBatteryValue, LoadText(text));
        SetRow(RowBatteryState, LoadText(text));
    }
}

void CStatus::UpdateHistory() {
    // One reading of the log for both rows, so that they agree while a writer appends.
    const EventLogDigest& log = m_log.Current();

    const LastProblem problem = m_stats.FindLastProblem(log.WholeLog());
    // Kinds 1 to 4 are offsets from IDS_NO_PROBLEM: kind 2 loads the string numbered
    // IDS_NO_PROBLEM + 2. The four string ids must therefore follow that one without a gap and in
    // the order of the kinds.
    if (problem.kind >= 1 && problem.kind <= 4) {
        SetRow(RowLastProblem, FormatText(LoadText(IDS_NO_PROBLEM + problem.kind),
                                          {QString::fromStdString(problem.dateText)}));
    } else {
        SetRow(RowLastProblem, LoadText(IDS_NO_PROBLEM));
    }

    const SelfTestSummary test = m_stats.GetSelfTestSummary(log.WholeLog());
    const QString date = QString::fromStdString(test.text);
    if (test.outcome == SelfTestSummary::Outcome::NotInUse) {
        SetRow(RowLastSelfTest, LoadText(IDS_NOT_AVAILABLE));
    } else if (date == LoadText(IDS_NO_SELFTEST)) {
        // The summary can carry the "no self-test" wording in place of a date. It is caught before
        // the flag is looked at, or the wording would be put into the passed or failed sentence.
        SetRow(RowLastSelfTest, LoadText(IDS_NO_SELFTEST));
    } else if (test.flag == 0) {
        SetRow(RowLastSelfTest, FormatText(LoadText(IDS_FMT_SELFTEST_FAILED_ON), {date}));
    } else if (test.flag == 1) {
        SetRow(RowLastSelfTest, FormatText(LoadText(IDS_FMT_SELFTEST_PASSED_ON), {date}));
    } else {
        SetRow(RowLastSelfTest, LoadText(IDS_NO_SELFTEST));
    }
}

// Stacks the four measurement rows at a fixed pitch. With the self-test row the value tops are
// 215, 235, 255 and 275 and the label tops 220 to 280; without it each is 20 less, so the values
// start at 195.
void CStatus::PlaceMeasurementRows(std::uint32_t statusWord) {
    const bool selfTests = statusWord & StatusSelfTestInUse;
    if (!selfTests) SetRow(RowLastSelfTest, LoadText(IDS_NOT_AVAILABLE));
    ShowRow(RowLastSelfTest, selfTests);
    // Without the self-test row the measurements move up into its place.
    const int shift = selfTests ? 0 : -kRowPitch;
    // Relies on the four measurement rows being neighbours in the Row enum, starting with
    // RowInputVoltage.
    for (int i = 0; i < 4; ++i) {
        const Row row = static_cast<Row>(RowInputVoltage + i);
        const int valueTop = 215 + kRowPitch * i + shift;
        const int labelTop = 220 + kRowPitch * i + shift;
        m_values[row]->setGeometry(RectFromLTRB(560, valueTop, 850, valueTop + 20));
        m_labels[row]->setGeometry(RectFromLTRB(255, labelTop, 700, labelTop + 20));
    }
}

// A row without a reading is hidden, yet the others do not close up, because positions depend on
// the row index alone. Fractions are dropped: 229.9 is shown as 229.
void CStatus::UpdateMeasurements(const CUPSData* snapshot, CEventGenerator& generator) {
    const std::optional<double> input = snapshot ? snapshot->InputVoltage : std::nullopt;
    if (input) {
        SetRow(RowInputVoltage,
               FormatText(LoadText(IDS_FMT_VOLTS), {static_cast<long long>(*input)}));
    } else {
        SetRow(RowInputVoltage, LoadText(IDS_UNKNOWN));
    }
    ShowRow(RowInputVoltage, input.has_value());

    for (const MeasurementSpec& m : kMeasurements) {
        double value = 0.0;
        const bool read = generator.GetDataItem(m.key, &value) == RESULT_OK;
        SetRow(m.row, read ? FormatText(LoadText(m.formatStringId), {static_cast<long long>(value)})
                           : LoadText(IDS_UNKNOWN));
        ShowRow(m.row, read);
    }
}

void CStatus::UpdateLoad(const CUPSData* snapshot, CEventGenerator& generator) {
    long long capacity = -1;
    double capacityValue = 0.0;
    if (generator.GetDataItem(LoadCapacity, &capacityValue) == RESULT_OK) {
        capacity = static_cast<long long>(capacityValue);
        m_scale[0]->SetText(FormatText(QStringLiteral("%d"), {0LL}));
        m_scale[1]->SetText(FormatText(QStringLiteral("%d"), {capacity / 2}));
        m_scale[2]->SetText(FormatText(QStringLiteral("%d"), {capacity}));
    }

    const std::optional<double> load = snapshot ? snapshot->LoadPercent : std::nullopt;
    long long percent = 0;
    long long watts = 0;
    if (load) {
        percent = static_cast<long long>(*load);
        watts = percent * capacity / 100;
        m_loadBar->SetRange(0, static_cast<int>(std::clamp(capacity, 0LL, 0xFFFFLL)));
        m_loadBar->SetPosition(static_cast<int>(std::clamp(watts, 0LL, 0xFFFFLL)));
    } else {
        m_loadBar->SetRange(0, 100);
        m_loadBar->SetPosition(0);
    }
    const QString loadText = FormatText(LoadText(IDS_FMT_LOAD_WATTS), {watts});

    const std::optional<double> overload = snapshot ? snapshot->OverloadFlag : std::nullopt;
    if (!overload) return;
    int state = 0;
    if (*overload == 1.0) {
        state = IDS_LOAD_OVERLOAD;
        m_loadBar->SetBarColor(kBarRed);
    } else if (load) {
        if (percent > kHighLoadPercent) {
            state = IDS_LOAD_HIGH;
            m_loadBar->SetBarColor(kBarRed);
        } else {
            state = percent > kMediumLoadPercent ? IDS_LOAD_MEDIUM : IDS_LOAD_NORMAL;
            m_loadBar->SetBarColor(kBarBlue);
        }
    }
    if (state == 0) return;
    const QString description = QStringLiteral("%1 %2").arg(loadText, LoadText(state));
    // Drawn at once when it changes; the same text again would only paint the same pixels.
    if (description == m_loadDescription->Text()) return;
    m_loadDescription->SetText(description);
    m_loadDescription->repaint();
}

// UpdateLoad writes to these controls even while they are hidden, so they hold the current values
// when they reappear.
void CStatus::ShowLoadSection(bool show) {
    m_loadTitle->setVisible(show);
    m_loadBar->setVisible(show);
    m_loadBarLabel->setVisible(show);
    for (CStanTxt* scale : m_scale) scale->setVisible(show);
    m_loadDescription->setVisible(show);
}

// Updates mostly bring the text already shown, so the comparison spares the control a needless
// change.
void CStatus::SetRow(Row row, const QString& text) {
    if (m_values[row]->text() != text) m_values[row]->setText(text);
}

// The remembered id keeps the picture from being loaded again on each update; RowIcon hands out
// the same id.
void CStatus::SetRowIcon(Row row, int iconId) {
    if (m_icons[row] == iconId) return;
    m_icons[row] = iconId;
    m_values[row]->SetIcon(LoadPicture(iconId));
}

void CStatus::ShowRow(Row row, bool show) {
    m_labels[row]->setVisible(show);
    m_values[row]->setVisible(show);
}
