#include "ui/pages/CAlarm.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"

CAlarm::CAlarm(QWidget* parent, PageHost& host) : CConfigure(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void CAlarm::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_ALARM), IDB_TITLE_ALARM, PageMenu::Alarm});
}
