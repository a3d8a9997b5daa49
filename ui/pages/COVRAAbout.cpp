/*
 * Builds the page's texts and links once, at the initial update, and sets the title and menu entry
 * at each activation. One table serves the links from both ends: OnInitialUpdate makes a link from
 * each row and gives it the row's command id, and OnPageCommand looks the same id up again to find
 * the address to open and the usage code to record.
 */
#include "ui/pages/COVRAAbout.h"

#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CNoteTxt.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

namespace {

struct AboutLink {
    int textId;
    int top;
    int command;
    int addressId;
    std::uint8_t usageAction;
    // 0 leaves the link without an icon.
    int iconId;
};

// The row order is the index order of Link(), top first. Tops lie 20 apart, the height of a link,
// so neighbours touch without overlapping: the first covers 300 to 320, the second 320 to 340.
constexpr AboutLink kLinks[COVRAAbout::kLinkCount] = {
    {IDS_ABOUT_LINK_WEB, 300, ID_ABOUT_WEB, IDS_URL_WEB, 36, 0},
    {IDS_ABOUT_LINK_REGISTER, 320, ID_ABOUT_REGISTER, IDS_URL_REGISTER, 37, 0},
    {IDS_ABOUT_LINK_BATTERY, 340, ID_ABOUT_BATTERY, IDS_URL_BATTERY, 39, 0},
    {IDS_ABOUT_LINK_WARRANTY, 360, ID_ABOUT_WARRANTY, IDS_URL_WARRANTY, 40, 0},
    {IDS_ABOUT_LINK_SUPPORT, 380, ID_ABOUT_SUPPORT, IDS_URL_SUPPORT, 38, IDI_TASK_LINK},
};

constexpr std::uint8_t kUsageAbout = 15;
constexpr int kLinkHeight = 20;

}  // namespace

COVRAAbout::COVRAAbout(QWidget* parent, PageHost& host) : CHelp(parent, host) {
    SetHelpTopic("ov_ra_1.html");
}

void COVRAAbout::OnInitialUpdate() {
    CHelp::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;
    const QRect noteRects[] = {RectFromLTRB(255, 110, 770, 130), RectFromLTRB(255, 135, 770, 155)};
    const int noteIds[] = {IDS_ABOUT_NOTE_1, IDS_ABOUT_NOTE_2};
    for (size_t i = 0; i < m_notes.size(); ++i) {
        m_notes[i] = new CNoteTxt;
        m_notes[i]->Create(LoadText(noteIds[i]), kShown, noteRects[i], this);
    }
    m_body = new CStanTxt;
    m_body->Create(LoadText(IDS_ABOUT_BODY_1) + u' ' + LoadText(IDS_ABOUT_BODY_2) + u' ' +
                       LoadText(IDS_ABOUT_BODY_3),
                   kShown, RectFromLTRB(255, 165, 770, 300), this);

    for (size_t i = 0; i < m_links.size(); ++i) {
        const AboutLink& def = kLinks[i];
        m_links[i] = new CTaskLink;
        m_links[i]->Create(LoadText(def.textId), kShown | ctlstyle::TabStop,
                           RectFromLTRB(255, def.top, 900, def.top + kLinkHeight), this,
                           def.command);
        if (def.iconId != 0) m_links[i]->SetIcon(def.iconId);
    }
}

void COVRAAbout::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_ABOUT_TITLE), IDB_TITLE_STATUS, PageMenu::About});
}

bool COVRAAbout::OnPageCommand(int id, int) {
    for (const AboutLink& link : kLinks) {
        if (link.command != id) continue;
        App().OpenDocument(LoadText(link.addressId).toStdString());
        App().Usage().RecordAction(kUsageAbout, link.usageAction);
        return true;
    }
    // An id that belongs to no link is reported as not handled.
    return false;
}
