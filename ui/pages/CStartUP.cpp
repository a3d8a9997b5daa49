/*
 * Builds a column of task links from one table and then shows or hides them by the capability bits
 * of the status word. OnInitialUpdate creates the links, including ones that start hidden, so
 * OnUpsUpdate has only to switch their visibility. Both use the Link values as indexes into
 * m_links.
 */
#include "ui/pages/CStartUP.h"

#include "core/StatusWord.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"

namespace {

// Entries must stand in the order of CStartUP::Link, since one index picks both the layout and the
// slot in m_links.
struct TaskLinkLayout {
    int stringId;
    int command;
    QRect english;
    // Translated texts have no feedback link, so the links below it move up one row.
    QRect other;
    bool visible;
};
// The performance link, for instance, sits at 170 in English and at 145, the feedback link's row,
// otherwise.
constexpr std::array<TaskLinkLayout, CStartUP::kLinkCount> kLinks = {{
    {IDS_TASK_RUNTIME, ID_MENU_RUNTIME, RectFromLTRB(255, 120, 770, 140),
     RectFromLTRB(255, 120, 770, 140), true},
    {IDS_TASK_FEEDBACK, ID_MENU_FEEDBACK, RectFromLTRB(255, 145, 900, 165), QRect(), true},
    {IDS_TASK_PERFORMANCE, ID_MENU_PERFORMANCE, RectFromLTRB(255, 170, 900, 190),
     RectFromLTRB(255, 145, 900, 165), true},
    {IDS_TASK_STATUS, ID_MENU_STATUS, RectFromLTRB(255, 195, 900, 215),
     RectFromLTRB(255, 170, 900, 190), true},
    {IDS_TASK_ALARM, ID_MENU_ALARM, RectFromLTRB(255, 220, 900, 240),
     RectFromLTRB(255, 195, 900, 215), true},
    {IDS_TASK_SELFTEST, ID_MENU_SELFTEST, RectFromLTRB(255, 245, 900, 265),
     RectFromLTRB(255, 220, 900, 240), true},
    {IDS_TASK_OUTLETS, ID_MENU_OUTLETS, RectFromLTRB(255, 270, 900, 290),
     RectFromLTRB(255, 245, 900, 265), false},
}};

}  // namespace

CStartUP::CStartUP(QWidget* parent, PageHost& host) : CMainMenu(parent, host) {
    SetHelpTopic("ov_ra_1.html");
}

void CStartUP::OnInitialUpdate() {
    CMainMenu::OnInitialUpdate();
    const bool english = IsEnglishUi();
    for (int i = 0; i < kLinkCount; ++i) {
        const TaskLinkLayout& layout = kLinks[static_cast<size_t>(i)];
        // The feedback slot stays nullptr here; OnUpsUpdate does not touch it in any language.
        if (!english && i == Feedback) continue;
        const unsigned style = ctlstyle::TabStop | (layout.visible ? ctlstyle::Visible : 0u);
        m_links[i] = new CTaskLink;
        m_links[i]->Create(LoadText(layout.stringId), style,
                           english ? layout.english : layout.other, this, layout.command);
        m_links[i]->SetIcon(IDI_TASK_LINK);
    }
}

void CStartUP::OnActivateView() {
    CMainMenu::OnActivateView();
    if (BackButton()) BackButton()->hide();
    ShowPageLook({LoadText(IDS_HOME), IDB_TITLE_START, std::nullopt});
}

void CStartUP::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                           std::uint32_t statusWord) {
    // The runtime link is made in every language, so it tells whether the links exist yet. A
    // status word of 0 equals the starting value, so the visibility set at creation stays.
    if (m_links[Runtime] && statusWord != m_lastStatusWord) {
        const bool advanced = statusWord & StatusAdvancedUps;
        m_links[Performance]->setVisible(advanced);
        m_links[Status]->setVisible(advanced);
        m_links[Alarm]->setVisible(advanced);
        // Needs both bits, while the outlet link below depends on its own bit alone.
        m_links[SelfTest]->setVisible(advanced && (statusWord & StatusSelfTestInUse));
        m_links[Outlets]->setVisible(statusWord & StatusOutletControl);
        m_lastStatusWord = statusWord;
    }
    CMainMenu::OnUpsUpdate(events, snapshot, generator, statusWord);
}
