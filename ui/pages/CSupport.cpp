/*
 * Lays out a form of topic buttons, a text box and two check boxes, all in OnInitialUpdate. The
 * entries live in the widgets themselves, which the page hands out through its accessors.
 */
#include "ui/pages/CSupport.h"

#include <QPlainTextEdit>

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"

namespace {

// The text box is the one control here placed with an id of its own; the topics and check boxes
// use kNoControlId.
constexpr int kMessageBoxId = 1;

}  // namespace

CSupport::CSupport(QWidget* parent, PageHost& host) : CHelp(parent, host) {
    SetHelpTopic("ov_ra_1.html");
}

void CSupport::OnInitialUpdate() {
    CHelp::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;
    m_intro = new CStanTxt;
    m_intro->Create(LoadText(IDS_SUPPORT_INTRO), kShown, RectFromLTRB(255, 100, 770, 140), this);

    // No handler checks them, so the buttons check themselves, one topic at a time.
    const int topicIds[] = {IDS_SUPPORT_TOPIC_UPS, IDS_SUPPORT_TOPIC_SOFTWARE,
                            IDS_SUPPORT_TOPIC_OTHER};
    // The loop runs over m_topics but also indexes topicIds, so a new topic needs an entry in
    // both.
    for (size_t i = 0; i < m_topics.size(); ++i) {
        // Tops are 140, 160 and 180, so the last button ends at 200, 20 above the message box.
        const int top = 140 + 20 * static_cast<int>(i);
        m_topics[i] = new CRadio;
        m_topics[i]->Create(LoadText(topicIds[i]), kShown | ctlstyle::AutoCheck,
                            RectFromLTRB(255, top, 770, top + 20), this, kNoControlId);
    }

    m_message = new QPlainTextEdit;
    m_message->setFrameShape(QFrame::StyledPanel);
    m_message->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A plain Qt widget has no Create of the kind the page's other controls have, so PlaceControl
    // gives it its style, place and id.
    PlaceControl(m_message, kShown | ctlstyle::TabStop, RectFromLTRB(255, 220, 750, 370), this,
                 kMessageBoxId);

    m_attachData = new CCheckBox;
    m_attachData->Create(LoadText(IDS_SUPPORT_ATTACH_DATA), kShown | ctlstyle::AutoCheck,
                         RectFromLTRB(255, 375, 700, 395), this, kNoControlId);
    m_contactMe = new CCheckBox;
    m_contactMe->Create(LoadText(IDS_SUPPORT_CONTACT_ME), kShown | ctlstyle::AutoCheck,
                        RectFromLTRB(255, 395, 700, 415), this, kNoControlId);
}

void CSupport::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_SUPPORT_TITLE), IDB_TITLE_HELP, std::nullopt});
}
