#include "ui/pages/COutlet.h"

#include <QPainter>

#include "core/OsHelpers.h"
#include "devgate/Devgate.h"
#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/TextFormat.h"

namespace {

constexpr DataItemKey kSettingKeys[COutlet::kSettingCount] = {OutletSetting1, OutletSetting2,
                                                              OutletSetting3};
constexpr int kSettingNames[COutlet::kSettingCount] = {IDS_OUTLET_GROUP_1, IDS_OUTLET_GROUP_2,
                                                       IDS_OUTLET_GROUP_3};

constexpr std::uint8_t kUsageScreen = 12;
constexpr std::uint8_t kUsageApply = 44;
constexpr std::uint8_t kUsageCancel = 45;
constexpr std::uint8_t kUsageDefaults = 46;
// The records of a setting's choice and number name it by these codes.
constexpr std::uint8_t kUsageSettingCodes[COutlet::kSettingCount] = {60, 61, 62};

// The frame drawn around the two lists and their labels.
constexpr QRect kFrame = RectFromLTRB(260, 200, 765, 300);
constexpr int kCornerEllipse = 15;

bool SameNumbers(const COutlet::Outlets& a, const COutlet::Outlets& b) {
    return a.number == b.number;
}

}  // namespace

COutlet::COutlet(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_118.html");
}

void COutlet::OnInitialUpdate() {
    CConfigure::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;
    auto* intro = new CStanTxt;
    intro->Create(LoadText(IDS_OUTLET_INTRO), kShown, RectFromLTRB(255, 110, 770, 180), this);
    auto* selectorLabel = new CStanTxt;
    selectorLabel->Create(LoadText(IDS_OUTLET_GROUP), kShown | ctlstyle::Right,
                          RectFromLTRB(340, 220, 480, 240), this);
    auto* numberLabel = new CStanTxt;
    numberLabel->Create(LoadText(IDS_OUTLET_SETTING), kShown | ctlstyle::Right,
                        RectFromLTRB(340, 260, 480, 280), this);
    m_selector = new CQelCombo;
    m_selector->Create(kShown | ctlstyle::TabStop, RectFromLTRB(490, 220, 610, 320), this,
                       ID_OUTLET_SELECTOR);
    m_numberList = new CQelCombo;
    m_numberList->Create(kShown | ctlstyle::TabStop, RectFromLTRB(490, 260, 610, 360), this,
                         ID_OUTLET_NUMBER_LIST);
    const QString format = LoadText(IDS_FMT_OUTLET_SETTING);
    for (int number = 0; number <= kHighestNumber; ++number) {
        m_numberList->addItem(FormatText(format, {static_cast<long long>(number)}));
    }
    m_numberList->setCurrentIndex(-1);
    if (!MayChangeSettings()) {
        m_selector->setEnabled(false);
        m_numberList->setEnabled(false);
    }
}

void COutlet::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_OUTLETS), IDB_TITLE_OUTLETS, PageMenu::Outlets});
}

void COutlet::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                          std::uint32_t statusWord) {
    const bool linkMade =
        events.HasEventTriggered(EventLinkMade) || events.HasEventTriggered(EventLinkMade2);
    // Controls come with the window's first update; a poll before it waits for them.
    const bool ready = m_selector != nullptr;
    if (ready && (linkMade || (m_firstFill && App().IsDevicePresent()))) {
        ReadStored();
        // The selector offers what the UPS supported at the first read, for the whole run.
        if (m_firstFill) FillSelector();
        // Whichever settings the UPS supports, the first read becomes the edited copy: an edit
        // the user never made must not wait for Apply. A later link event keeps the user's edits.
        if (m_firstFill || !linkMade) m_edited = m_stored;
        if (m_selector->count() > 0) {
            m_selector->setCurrentIndex(0);
            ShowChosenNumber();
        }
        UpdateButtons();
        m_firstFill = false;
    }
    CConfigure::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool COutlet::HasChanges() { return !SameNumbers(m_edited, m_stored); }

bool COutlet::DiffersFromDefaults() { return !SameNumbers(Outlets{}, m_stored); }

bool COutlet::Apply() {
    WriteNumbers();
    m_stored = m_edited;
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageApply);
    return true;
}

void COutlet::OnApplyButton() { Apply(); }

void COutlet::Revert() {
    m_edited = m_stored;
    ShowChosenNumber();
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageCancel);
}

void COutlet::RestoreDefaults() {
    m_edited = Outlets{};
    WriteNumbers();
    m_stored = m_edited;
    ShowChosenNumber();
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageDefaults);
}

bool COutlet::OnPageCommand(int id, int code) {
    switch (id) {
        case ID_OUTLET_SELECTOR:
            ChooseSetting();
            return true;
        case ID_OUTLET_NUMBER_LIST:
            ChooseNumber();
            return true;
        default:
            return CConfigure::OnPageCommand(id, code);
    }
}

void COutlet::OnDraw(QPainter& painter) {
    // The outline runs on the rectangle's inner edge, as the frame is given.
    painter.drawRoundedRect(kFrame.adjusted(0, 0, -1, -1), kCornerEllipse / 2.0,
                            kCornerEllipse / 2.0);
}

// A setting the UPS refuses to give is unsupported and keeps its previous number.
void COutlet::ReadStored() {
    CEventGenerator* ups = App().MainGenerator();
    if (!ups) return;
    for (int i = 0; i < kSettingCount; ++i) {
        double value = 0.0;
        const bool read = ups->GetDataItem(kSettingKeys[i], &value) == RESULT_OK;
        if (read) m_stored.number[i] = static_cast<std::int32_t>(value);
        m_stored.supported[i] = read;
    }
}

// Every number is written, supported or not; the UPS answers for what it does with them.
void COutlet::WriteNumbers() {
    CEventGenerator* ups = App().MainGenerator();
    if (!ups) return;
    for (int i = 0; i < kSettingCount; ++i) ups->SetDataItem(kSettingKeys[i], m_edited.number[i]);
}

// Each item remembers its own setting, so that a UPS without the first setting still edits the
// setting each item names.
void COutlet::FillSelector() {
    for (int i = 0; i < kSettingCount; ++i) {
        if (m_stored.supported[i]) m_selector->addItem(LoadText(kSettingNames[i]), i);
    }
}

int COutlet::ChosenSetting() const {
    const int index = m_selector->currentIndex();
    return index >= 0 ? m_selector->itemData(index).toInt() : kSettingCount - 1;
}

void COutlet::ShowChosenNumber() {
    if (m_selector->currentIndex() < 0) return;
    const std::int32_t number = m_edited.number[ChosenSetting()];
    m_numberList->setCurrentIndex(number >= 0 && number <= kHighestNumber ? number : -1);
}

void COutlet::ChooseSetting() {
    ShowChosenNumber();
    App().Usage().RecordChoice(kUsageScreen, kUsageSettingCodes[ChosenSetting()]);
}

void COutlet::ChooseNumber() {
    const int setting = ChosenSetting();
    m_edited.number[setting] = m_numberList->currentIndex();
    App().Usage().RecordChoice(kUsageSettingCodes[setting],
                               static_cast<std::uint8_t>(m_edited.number[setting]));
    UpdateButtons();
}
