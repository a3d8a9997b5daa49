/*
 * Builds the menu column of a page and rearranges it for the UPS's status word. Constant tables
 * hold the texts, commands and positions; Create makes the controls from them, and Arrange later
 * moves, shows or hides those same controls. Create must therefore run before Arrange,
 * EnableUpsItems or SetBold. The status word picks the advanced layout with three groups or the
 * basic one with two, and the language decides whether Feedback has a row. Positions must stay
 * inside the panels painted for the same state.
 */
#include "ui/framework/PageMenu.h"

#include "core/StatusWord.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CMenuTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"

namespace {

struct ItemSpec {
    int stringId;
    int command;
    QRect created;
    bool needsUps;
};
// Indexed directly by PageMenu::Item, so the rows must keep the order of that enumeration.
constexpr std::array<ItemSpec, PageMenu::kItemCount> kItems = {{
    {IDS_MENU_PERFORMANCE, ID_MENU_PERFORMANCE, RectFromLTRB(70, 133, 240, 148), true},
    {IDS_MENU_STATUS, ID_MENU_STATUS, RectFromLTRB(70, 152, 240, 167), true},
    {IDS_MENU_SELFTEST, ID_MENU_SELFTEST, RectFromLTRB(70, 171, 240, 186), true},
    {IDS_MENU_OPTIONS, ID_MENU_OPTIONS, RectFromLTRB(70, 235, 240, 250), true},
    {IDS_MENU_RUNTIME, ID_MENU_RUNTIME, RectFromLTRB(70, 254, 240, 269), true},
    {IDS_MENU_ALARM, ID_MENU_ALARM, RectFromLTRB(70, 273, 240, 288), true},
    {IDS_MENU_SENSITIVITY, ID_MENU_SENSITIVITY, RectFromLTRB(70, 292, 240, 307), true},
    {IDS_MENU_VOLTAGE, ID_MENU_VOLTAGE, RectFromLTRB(70, 311, 240, 326), true},
    {IDS_MENU_OUTLETS, ID_MENU_OUTLETS, RectFromLTRB(70, 330, 240, 345), true},
    {IDS_MENU_HELP, ID_MENU_HELP, RectFromLTRB(70, 389, 240, 404), false},
    {IDS_MENU_TECHDATA, ID_MENU_TECHDATA, RectFromLTRB(70, 408, 240, 423), false},
    {IDS_MENU_FEEDBACK, ID_MENU_FEEDBACK, RectFromLTRB(70, 427, 240, 442), false},
    {IDS_MENU_ABOUT, ID_MENU_ABOUT, RectFromLTRB(70, 446, 240, 461), false},
}};

struct GroupSpec {
    int pictureId;
    QRect icon;
    int headerStringId;
    QRect header;
    // The range excludes endItem: the settings group runs from Options up to the entry before
    // Help. The ranges join up, so Create makes every entry exactly once.
    PageMenu::Item firstItem;  // the group's entries follow its header
    PageMenu::Item endItem;
};
constexpr std::array<GroupSpec, PageMenu::kGroupCount> kGroups = {{
    {IDB_GROUP_MONITOR, RectFromLTRB(10, 99, 40, 435), IDS_GROUP_MONITOR,
     RectFromLTRB(55, 103, 280, 126), PageMenu::Performance, PageMenu::Options},
    {IDB_GROUP_SETTINGS, RectFromLTRB(10, 202, 40, 455), IDS_GROUP_SETTINGS,
     RectFromLTRB(55, 206, 280, 229), PageMenu::Options, PageMenu::Help},
    {IDB_GROUP_INFO, RectFromLTRB(10, 355, 40, 475), IDS_GROUP_INFO,
     RectFromLTRB(55, 360, 280, 383), PageMenu::Help, PageMenu::kItemCount},
}};

// Where the layouts put the entries they move; an entry missing from a layout stays where it is.
// The basic layout's information entries lie a row lower while Outlets is shown.
struct Placement {
    PageMenu::Item item;
    QRect rect;
};
constexpr Placement kBasicPlacements[] = {
    {PageMenu::Options, RectFromLTRB(70, 131, 240, 146)},
    {PageMenu::Runtime, RectFromLTRB(70, 150, 240, 165)},
    {PageMenu::Outlets, RectFromLTRB(70, 169, 240, 184)},
    {PageMenu::Help, RectFromLTRB(70, 215, 240, 230)},
    {PageMenu::TechData, RectFromLTRB(70, 234, 240, 249)},
};
// These repeat the creation positions, so that a menu once put in the basic layout can move back.
// Alarm, Sensitivity and Voltage are absent because the basic layout hides them without moving
// them.
constexpr Placement kAdvancedPlacements[] = {
    {PageMenu::Options, RectFromLTRB(70, 235, 240, 250)},
    {PageMenu::Runtime, RectFromLTRB(70, 254, 240, 269)},
    {PageMenu::Outlets, RectFromLTRB(70, 330, 240, 345)},
    {PageMenu::Help, RectFromLTRB(70, 389, 240, 404)},
    {PageMenu::TechData, RectFromLTRB(70, 408, 240, 423)},
};

struct LayoutSpec {
    QRect settingsHeader;
    QRect infoHeader;
    QRect settingsIcon;
    QRect infoIcon;
    // In the basic layout 253 continues the rows at 215 and 234, 19 apart, as 427 does after 389
    // and 408 in the advanced one.
    int lastRowTop;  // top of the Feedback row; About follows it with English texts
};
constexpr LayoutSpec kBasicLayout = {RectFromLTRB(55, 102, 280, 125),
                                     RectFromLTRB(55, 186, 280, 209), RectFromLTRB(10, 98, 34, 122),
                                     RectFromLTRB(10, 181, 34, 205), 253};
constexpr LayoutSpec kAdvancedLayout = {
    RectFromLTRB(55, 206, 280, 229), RectFromLTRB(55, 360, 280, 383),
    RectFromLTRB(10, 202, 34, 226), RectFromLTRB(10, 355, 34, 379), 427};
constexpr int kRowHeight = 15;
constexpr int kRowPitch = PageMenu::kRowPitch;

constexpr unsigned kVisible = ctlstyle::Visible;

}  // namespace

int PageMenu::CommandOf(Item item) { return kItems[item].command; }

void PageMenu::Create(QWidget* page, bool englishUi) {
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupSpec& group = kGroups[g];
        m_icons[g] = new CPicture;
        m_icons[g]->Create(kVisible, group.icon, page, kNoControlId);
        m_icons[g]->SetPicture(LoadPicture(group.pictureId));
    }
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupSpec& group = kGroups[g];
        m_headers[g] = new CMenuTxt;
        m_headers[g]->Create(LoadText(group.headerStringId), kVisible, group.header, page);
        for (int i = group.firstItem; i < group.endItem; ++i) {
            const ItemSpec& def = kItems[i];
            unsigned style = ctlstyle::Notify;
            // Starts disabled until EnableUpsItems turns it on.
            if (def.needsUps) style |= ctlstyle::Disabled;
            // Outlets stays hidden until Arrange finds the outlet bit in a status word.
            const bool hidden = i == Outlets || (i == Feedback && !englishUi);
            if (!hidden) style |= kVisible;
            QRect rect = def.created;
            // Without Feedback, About takes its row at 427 instead of 446, so no gap is left.
            if (i == About && !englishUi) rect = kItems[Feedback].created;
            m_items[i] = new CMenuItemTxt;
            m_items[i]->Create(LoadText(def.stringId), style, rect, page, def.command);
        }
    }
}

bool PageMenu::Arrange(std::uint32_t statusWord, bool englishUi) {
    const bool advanced = statusWord & StatusAdvancedUps;
    const LayoutSpec& layout = advanced ? kAdvancedLayout : kBasicLayout;
    m_basicOutletsRow = !advanced && (statusWord & StatusOutletControl);
    // The advanced layout has a fixed row for Outlets at 330, so only the basic one has to push
    // the information group down.
    const int infoShift = m_basicOutletsRow ? kRowPitch : 0;

    m_headers[Monitor]->setVisible(advanced);
    m_icons[Monitor]->setVisible(advanced);
    for (Item item : {Performance, Status, SelfTest}) m_items[item]->setVisible(advanced);
    m_headers[Settings]->setGeometry(layout.settingsHeader);
    m_headers[Info]->setGeometry(layout.infoHeader.translated(0, infoShift));
    for (Item item : {Alarm, Sensitivity, Voltage}) m_items[item]->setVisible(advanced);
    if (advanced) {
        for (const Placement& p : kAdvancedPlacements) m_items[p.item]->setGeometry(p.rect);
    } else {
        for (const Placement& p : kBasicPlacements) {
            // Relies on the entry order: Help and TechData shift with their group, while Options,
            // Runtime and Outlets stay.
            const bool inInfoGroup = p.item >= kGroups[Info].firstItem;
            m_items[p.item]->setGeometry(p.rect.translated(0, inInfoGroup ? infoShift : 0));
        }
    }

    // QRect takes a width and height here: 70 plus 170 reaches the column edge at 240. In the
    // basic layout without Outlets the row runs from 253 to 268.
    const QRect feedbackRow(70, layout.lastRowTop + infoShift, 170, kRowHeight);
    m_items[Feedback]->setGeometry(feedbackRow);
    m_items[Feedback]->setVisible(englishUi);
    m_items[About]->setGeometry(englishUi ? feedbackRow.translated(0, kRowPitch) : feedbackRow);

    m_icons[Settings]->setGeometry(layout.settingsIcon);
    m_icons[Info]->setGeometry(layout.infoIcon.translated(0, infoShift));
    // Must follow the loop that shows Voltage together with Alarm and Sensitivity, since it
    // narrows that result. In the basic layout Voltage stays hidden.
    if (advanced) m_items[Voltage]->setVisible(statusWord & StatusNormalVoltageUps);

    m_items[Outlets]->setVisible(statusWord & StatusOutletControl);
    // Has the last word on SelfTest, which the advanced layout showed above: both bits must be
    // set, so this has to stay after that loop.
    m_items[SelfTest]->setVisible((statusWord & StatusSelfTestInUse) &&
                                  (statusWord & StatusAdvancedUps));
    return advanced;
}

// Help, TechData, Feedback and About are left alone, as they work without a UPS.
void PageMenu::EnableUpsItems(bool enable) {
    for (int i = 0; i < kItemCount; ++i) {
        if (kItems[i].needsUps) m_items[i]->setEnabled(enable);
    }
}

// Other entries keep their weight, so calling this for a second entry leaves both bold.
void PageMenu::SetBold(Item item) { m_items[item]->SetWeight(700); }
