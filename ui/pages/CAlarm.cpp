#include "ui/pages/CAlarm.h"

#include "ui/framework/ResourceIds.h"
#include "ui/framework/ResourceLibrary.h"

CAlarm::CAlarm(QWidget* parent) : CConfigure(parent) { SetHelpTopic("ov_ra_117.html"); }

void CAlarm::OnActivateView() {
    CConfigure::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_ALARM), IDB_TITLE_ALARM, PageMenu::Alarm});
}
