#include "ui/pages/CFaq.h"

#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

namespace {

struct Question {
    const char* text;
    int top;
    int bottom;
    int command;
    // The help topic that answers it, for the questions no page of the program answers.
    const char* topic;
};

// Fixed English texts: the questions are the program's own, not the resource library's.
constexpr Question kQuestions[CFaq::kLinkCount] = {
    {"How do I configure my battery backup?", 120, 140, ID_MENU_STATUS, nullptr},
    {"How do I turn off the batter backup alarm?", 145, 165, ID_MENU_RUNTIME, nullptr},
    {"How do I perform a manual self-test?", 170, 190, ID_MENU_PERFORMANCE, nullptr},
    {"When should I replace my battery?", 195, 215, ID_MENU_FEEDBACK, nullptr},
    {"How can I order a new battery?", 220, 240, ID_MENU_ALARM, nullptr},
    {"How do I learn more about my battery backup?", 245, 265, ID_FAQ_LEARN_MORE,
     "faq_battery_backup.html"},
    {"What is surge protection?", 270, 290, ID_MENU_OUTLETS, nullptr},
    {"How can QEL help me to protect my home appliances?", 295, 315, ID_MENU_ALARM, nullptr},
    {"How can I learn more about QEL's product and services?", 320, 345, ID_FAQ_LEARN_MORE,
     "faq_products_services.html"},
    {"How can I upgrade my battery backup?", 345, 370, ID_MENU_OUTLETS, nullptr},
};

// The answer given when the command comes from no link of this page.
constexpr int kDefaultLearnMore = 5;

constexpr int kLinkLeft = 340;
constexpr int kLinkRight = 750;

}  // namespace

CFaq::CFaq(QWidget* parent, PageHost& host) : CHelp(parent, host) { SetHelpTopic("ov_ra_1.html"); }

void CFaq::OnInitialUpdate() {
    CHelp::OnInitialUpdate();
    for (int i = 0; i < kLinkCount; ++i) {
        const Question& q = kQuestions[i];
        CTaskLink* link = new CTaskLink;
        link->Create(QString::fromUtf8(q.text), ctlstyle::Visible | ctlstyle::TabStop,
                     RectFromLTRB(kLinkLeft, q.top, kLinkRight, q.bottom), this, q.command);
        link->SetIcon(IDI_FAQ_LINK);
        // Pressed comes before the click's command, by pointer and by keyboard alike.
        connect(link, &CTaskLink::pressed, this, [this, i] { m_pressedLink = i; });
        m_links[static_cast<size_t>(i)] = link;
    }
}

void CFaq::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({QStringLiteral("Frequently Asked Questions"), IDB_TITLE_HELP, std::nullopt});
}

bool CFaq::OnPageCommand(int id, int) {
    if (id != ID_FAQ_LEARN_MORE) return false;
    // Never passed on: the only other page that knows this number starts a self-test with it.
    const bool known = m_pressedLink >= 0 && kQuestions[m_pressedLink].topic;
    OpenHelp(known ? kQuestions[m_pressedLink].topic : kQuestions[kDefaultLearnMore].topic);
    return true;
}
