#include "ui/pages/CVoltage.h"

#include "core/OsHelpers.h"
#include "core/StatusWord.h"
#include "devgate/Devgate.h"
#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/LocaleClass.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/TextFormat.h"

namespace {

constexpr std::uint8_t kUsageScreen = 11;
constexpr std::uint8_t kUsageFirstChosen = 49;
constexpr std::uint8_t kUsageSecondChosen = 50;
constexpr std::uint8_t kUsageApply = 44;
constexpr std::uint8_t kUsageCancel = 45;

// Japanese list items are wider.
int ListRight() { return GetLocaleClass() == LocaleClass::Japanese ? 760 : 740; }

// No UPS reports a range this wide; a list that long would only stall the page.
constexpr std::uint32_t kMostItems = 1000;

// One item per volt from lowest to highest; the comparison is unsigned, so a lowest above the
// highest gives an empty list.
void Fill(CQelCombo& list, std::int32_t lowest, std::int32_t highest, const QString& format) {
    list.clear();
    const auto first = static_cast<std::uint32_t>(lowest);
    const auto last = static_cast<std::uint32_t>(highest);
    if (first > last || last - first >= kMostItems) return;
    for (std::uint32_t volts = first; volts <= last; ++volts) {
        list.addItem(
            FormatText(format, {static_cast<long long>(static_cast<std::int32_t>(volts))}));
    }
}

// The item that stands for the voltage, -1 when the list has none.
int IndexOf(const CQelCombo& list, std::int32_t volts, std::int32_t lowest) {
    const long long index = static_cast<long long>(volts) - lowest;
    return index >= 0 && index < list.count() ? static_cast<int>(index) : -1;
}

// A voltage outside the list leaves it without a selection.
void Select(CQelCombo& list, std::int32_t volts, std::int32_t lowest) {
    list.setCurrentIndex(IndexOf(list, volts, lowest));
}

bool SameRanges(const CVoltage::Voltages& a, const CVoltage::Voltages& b) {
    return a.firstMin == b.firstMin && a.firstMax == b.firstMax && a.secondMin == b.secondMin &&
           a.secondMax == b.secondMax;
}

}  // namespace

CVoltage::CVoltage(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void CVoltage::OnInitialUpdate() {
    CConfigure::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;
    m_firstList = new CQelCombo;
    m_firstList->Create(kShown | ctlstyle::TabStop, RectFromLTRB(650, 205, ListRight(), 400), this,
                        ID_VOLTAGE_FIRST_LIST);
    m_secondList = new CQelCombo;
    m_secondList->Create(kShown | ctlstyle::TabStop, RectFromLTRB(650, 235, ListRight(), 400), this,
                         ID_VOLTAGE_SECOND_LIST);
    m_intro = new CStanTxt;
    m_intro->Create(LoadText(IDS_FMT_VOLTAGE_INTRO), kShown, RectFromLTRB(255, 110, 770, 180),
                    this);
    auto* heading = new CStanTxt;
    heading->Create(LoadText(IDS_VOLTAGE_HEADING), kShown, RectFromLTRB(255, 180, 770, 200), this,
                    kNoControlId, true);
    auto* firstLabel = new CStanTxt;
    firstLabel->Create(LoadText(IDS_VOLTAGE_FIRST), kShown | ctlstyle::Right,
                       RectFromLTRB(255, 210, 630, 230), this);
    auto* secondLabel = new CStanTxt;
    secondLabel->Create(LoadText(IDS_VOLTAGE_SECOND), kShown | ctlstyle::Right,
                        RectFromLTRB(255, 240, 630, 260), this);
    auto* note = new CStanTxt;
    note->Create(LoadText(IDS_VOLTAGE_NOTE_1) + QLatin1Char(' ') + LoadText(IDS_VOLTAGE_NOTE_2),
                 kShown, RectFromLTRB(255, 275, 770, 400), this);
    // The lists drop down over the texts below them.
    m_firstList->raise();
    m_secondList->raise();

    DefaultsButton()->hide();
    UpdateButtons();
    if (!MayChangeSettings()) {
        m_firstList->setEnabled(false);
        m_secondList->setEnabled(false);
    }
}

void CVoltage::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_VOLTAGE), IDB_TITLE_VOLTAGE, PageMenu::Voltage});
}

void CVoltage::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                           std::uint32_t statusWord) {
    // Controls come with the window's first update; a poll before it waits for them.
    if (!m_intro) {
        CConfigure::OnUpsUpdate(events, snapshot, generator, statusWord);
        return;
    }
    const bool linkMade =
        events.HasEventTriggered(EventLinkMade) || events.HasEventTriggered(EventLinkMade2);
    if (linkMade || (m_firstFill && App().IsDevicePresent())) {
        const Voltages before = m_stored;
        // Until the UPS's ranges have been read there is nothing to offer.
        if (ReadStored() && !(m_listsFilled && SameRanges(before, m_stored))) FollowNewRanges();
        if (m_firstFill) m_edited = m_stored;
        SelectVoltages(m_edited);
        UpdateButtons();
        m_firstFill = false;
    }
    FollowRights(statusWord);
    ShowIntro(snapshot);
    CConfigure::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool CVoltage::HasChanges() { return !(m_edited == m_stored); }

bool CVoltage::Apply() {
    if (CEventGenerator* ups = App().MainGenerator()) {
        ups->SetDataItem(TransferVoltage2, m_edited.second);
        ups->SetDataItem(TransferVoltage1, m_edited.first);
    }
    m_stored = m_edited;
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageApply);
    return true;
}

void CVoltage::OnApplyButton() { Apply(); }

void CVoltage::Revert() {
    SelectVoltages(m_stored);
    m_edited = m_stored;
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageCancel);
}

bool CVoltage::OnPageCommand(int id, int code) {
    switch (id) {
        case ID_VOLTAGE_FIRST_LIST:
            ChooseFirst();
            return true;
        case ID_VOLTAGE_SECOND_LIST:
            ChooseSecond();
            return true;
        default:
            return CConfigure::OnPageCommand(id, code);
    }
}

bool CVoltage::ReadStored() {
    CEventGenerator* ups = App().MainGenerator();
    if (!ups) return false;
    struct Read {
        DataItemKey key;
        std::int32_t Voltages::*field;
    };
    // The order in which the UPS is asked; the first refusal ends the reading.
    constexpr Read kReads[] = {
        {TransferVoltage2, &Voltages::second},       {TransferVoltage2Max, &Voltages::secondMax},
        {TransferVoltage2Min, &Voltages::secondMin}, {TransferVoltage1, &Voltages::first},
        {TransferVoltage1Min, &Voltages::firstMin},  {TransferVoltage1Max, &Voltages::firstMax},
    };
    Voltages read;
    for (const Read& r : kReads) {
        double value = 0.0;
        if (ups->GetDataItem(r.key, &value) != RESULT_OK) return false;
        read.*r.field = static_cast<std::int32_t>(value);
    }
    m_stored = read;
    return true;
}

// The lists are made afresh from the stored ranges, and the edited copy counts from them too, so
// that an item always stands for the voltage that choosing it writes. An edited voltage the new
// lists no longer hold gives way to the UPS's own.
void CVoltage::FollowNewRanges() {
    const QString format = LoadText(IDS_FMT_VOLTS);
    Fill(*m_firstList, m_stored.firstMin, m_stored.firstMax, format);
    Fill(*m_secondList, m_stored.secondMin, m_stored.secondMax, format);
    m_listsFilled = true;
    Voltages edited = m_stored;
    if (IndexOf(*m_firstList, m_edited.first, m_stored.firstMin) >= 0) {
        edited.first = m_edited.first;
    }
    if (IndexOf(*m_secondList, m_edited.second, m_stored.secondMin) >= 0) {
        edited.second = m_edited.second;
    }
    m_edited = edited;
}

void CVoltage::SelectVoltages(const Voltages& voltages) {
    Select(*m_firstList, voltages.first, voltages.firstMin);
    Select(*m_secondList, voltages.second, voltages.secondMin);
}

// Only an advanced UPS lets the first voltage be changed; the second list follows only the
// right to change settings, given at creation.
void CVoltage::FollowRights(std::uint32_t statusWord) {
    if (statusWord == m_lastStatusWord) return;
    constexpr std::uint32_t kBoth = StatusAdvancedUps | StatusMayChangeSettings;
    m_firstList->setEnabled((statusWord & kBoth) == kBoth);
    m_lastStatusWord = statusWord;
}

// The voltages read so far are shown even when a later read fails; the input voltage only
// when all three were read.
void CVoltage::ShowIntro(const CUPSData* snapshot) {
    long long first = 0;
    long long second = 0;
    long long nominal = 0;
    long long input = 0;
    CEventGenerator* ups = App().MainGenerator();
    if (snapshot && snapshot->InputVoltage && ups) {
        double value = 0.0;
        bool read = ups->GetDataItem(TransferVoltage1, &value) == RESULT_OK;
        if (read) first = static_cast<long long>(value);
        read = read && ups->GetDataItem(TransferVoltage2, &value) == RESULT_OK;
        if (read) second = static_cast<long long>(value);
        read = read && ups->GetDataItem(NominalVoltage, &value) == RESULT_OK;
        if (read) {
            nominal = static_cast<long long>(value);
            input = static_cast<long long>(*snapshot->InputVoltage);
        }
    }
    m_intro->SetText(FormatText(LoadText(IDS_FMT_VOLTAGE_INTRO), {second, first, nominal, input}));
}

void CVoltage::ChooseFirst() {
    m_edited.first = m_firstList->currentIndex() + m_edited.firstMin;
    App().Usage().RecordChoice(kUsageFirstChosen, static_cast<std::uint8_t>(m_edited.first));
    UpdateButtons();
}

void CVoltage::ChooseSecond() {
    m_edited.second = m_secondList->currentIndex() + m_edited.secondMin;
    App().Usage().RecordChoice(kUsageSecondChosen, static_cast<std::uint8_t>(m_edited.second));
    UpdateButtons();
}
