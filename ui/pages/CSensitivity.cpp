/*
 * Offers the three levels as radio buttons and carries the choice to the UPS. m_stored holds the
 * level last read or written and m_edited the one being chosen; a difference between them is a
 * pending change. OnUpsUpdate refreshes m_stored through ReadLevel, a click moves m_edited alone
 * through ChooseLevel, and Apply and RestoreDefaults write to the UPS and bring both copies
 * together. ShowLevel uses the buttons that OnInitialUpdate makes, so it must not run earlier.
 */
#include "ui/pages/CSensitivity.h"

#include <cstdint>

#include "core/OsHelpers.h"
#include "devgate/Devgate.h"
#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

namespace {

// Each level's radio button and description, highest level first as the page shows them.
struct LevelControls {
    // Also the button's index in m_levelButtons, so the levels must run from 0 to kLevelCount - 1
    // without gaps.
    int level;
    int buttonId;
    int buttonText;
    QRect button;
    int noteText;
    QRect note;
    std::uint8_t usageValue;
};
// The usage values do not follow the levels (level 1 records 34, level 0 records 33), so they are
// listed here and cannot be computed.
constexpr LevelControls kLevels[] = {
    {2, ID_SENSITIVITY_LEVEL_2, IDS_SENSITIVITY_HIGH, RectFromLTRB(255, 180, 400, 200),
     IDS_SENSITIVITY_HIGH_NOTE, RectFromLTRB(400, 180, 770, 230), 32},
    {1, ID_SENSITIVITY_LEVEL_1, IDS_SENSITIVITY_NORMAL, RectFromLTRB(255, 230, 400, 250),
     IDS_SENSITIVITY_NORMAL_NOTE, RectFromLTRB(400, 230, 770, 280), 34},
    {0, ID_SENSITIVITY_LEVEL_0, IDS_SENSITIVITY_LOW, RectFromLTRB(255, 280, 400, 300),
     IDS_SENSITIVITY_LOW_NOTE, RectFromLTRB(400, 280, 770, 380), 33},
};

constexpr std::uint8_t kUsageScreen = 10;
constexpr std::uint8_t kUsageLevelChosen = 48;
constexpr std::uint8_t kUsageApply = 44;
constexpr std::uint8_t kUsageCancel = 45;
constexpr std::uint8_t kUsageDefaults = 46;

// Gives nullptr for a number outside the table; otherwise the pointer leads into kLevels and stays
// valid for the whole run.
const LevelControls* FindLevel(int level) {
    for (const LevelControls& entry : kLevels) {
        if (entry.level == level) return &entry;
    }
    return nullptr;
}

}  // namespace

CSensitivity::CSensitivity(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void CSensitivity::OnInitialUpdate() {
    CConfigure::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;
    m_intro = new CStanTxt;
    m_intro->Create(LoadText(IDS_SENSITIVITY_INTRO), kShown, RectFromLTRB(255, 110, 770, 170), this,
                    ID_SENSITIVITY_INTRO);
    for (const LevelControls& entry : kLevels) {
        auto* note = new CStanTxt;
        note->Create(LoadText(entry.noteText), kShown, entry.note, this);
    }
    for (const LevelControls& entry : kLevels) {
        CRadio* button = new CRadio;
        // Without AutoCheck a click just sends the button's id; ChooseLevel then moves the mark
        // through ShowLevel.
        button->Create(LoadText(entry.buttonText), kShown | ctlstyle::TabStop, entry.button, this,
                       entry.buttonId);
        m_levelButtons[static_cast<size_t>(entry.level)] = button;
    }
    UpdateButtons();
    if (!MayChangeSettings()) {
        for (CRadio* button : m_levelButtons) button->setEnabled(false);
    }
}

void CSensitivity::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_SENSITIVITY), IDB_TITLE_SENSITIVITY, PageMenu::Sensitivity});
}

void CSensitivity::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                               std::uint32_t statusWord) {
    const bool linkMade =
        events.HasEventTriggered(EventLinkMade) || events.HasEventTriggered(EventLinkMade2);
    // Controls come with the window's first update; a poll before it waits for them.
    const bool ready = m_intro != nullptr;
    // The second condition covers a link event that passed before the controls existed: the first
    // poll with a device present then fills the page.
    if (ready && (linkMade || (m_firstFill && App().IsDevicePresent()))) {
        ReadLevel();
        if (m_firstFill || !linkMade) {
            ShowLevel(m_stored);
            m_edited = m_stored;
        } else {
            // With 1 stored and 2 chosen, a new link that reads 1 again keeps 2 on the page, and
            // HasChanges stays true.
            ShowLevel(m_edited);
        }
        UpdateButtons();
        m_firstFill = false;
    }
    CConfigure::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool CSensitivity::HasChanges() { return m_edited != m_stored; }

// Judged by the stored level, so a choice not yet applied does not count.
bool CSensitivity::DiffersFromDefaults() { return m_stored != kDefaultLevel; }

bool CSensitivity::Apply() {
    WriteLevel(m_edited);
    // Both copies agree before UpdateButtons runs, so HasChanges already answers false at that
    // point.
    m_stored = m_edited;
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageApply);
    return true;
}

void CSensitivity::OnApplyButton() { Apply(); }

void CSensitivity::Revert() {
    m_edited = m_stored;
    ShowLevel(m_edited);
    App().Usage().RecordAction(kUsageScreen, kUsageCancel);
    UpdateButtons();
}

// Takes effect at once: the default goes to the UPS without waiting for Apply.
void CSensitivity::RestoreDefaults() {
    m_edited = kDefaultLevel;
    ShowLevel(m_edited);
    WriteLevel(m_edited);
    m_stored = m_edited;
    UpdateButtons();
    App().Usage().RecordAction(kUsageScreen, kUsageDefaults);
}

bool CSensitivity::OnPageCommand(int id, int code) {
    for (const LevelControls& entry : kLevels) {
        if (entry.buttonId == id) {
            ChooseLevel(entry.level);
            return true;
        }
    }
    return CConfigure::OnPageCommand(id, code);
}

// A level the UPS does not give counts as level 0.
void CSensitivity::ReadLevel() {
    CEventGenerator* ups = App().MainGenerator();
    // Without a generator m_stored keeps its last value, unlike a failed read below, which sets it
    // to 0.
    if (!ups) return;
    double value = 0.0;
    m_stored =
        ups->GetDataItem(SensitivityLevel, &value) == RESULT_OK ? static_cast<int>(value) : 0;
}

void CSensitivity::WriteLevel(int level) {
    if (CEventGenerator* ups = App().MainGenerator()) ups->SetDataItem(SensitivityLevel, level);
}

void CSensitivity::ShowLevel(int level) {
    if (!FindLevel(level)) return;
    for (int i = 0; i < kLevelCount; ++i)
        m_levelButtons[static_cast<size_t>(i)]->setChecked(i == level);
}

// The level must be one in kLevels, because the lookup for its usage value is used without a null
// test; OnPageCommand passes an entry's own level. Nothing is sent to the UPS here.
void CSensitivity::ChooseLevel(int level) {
    m_edited = level;
    ShowLevel(level);
    App().Usage().RecordChoice(kUsageLevelChosen, FindLevel(level)->usageValue);
    UpdateButtons();
}
