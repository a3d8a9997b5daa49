/*
 * Sets the title picture before the common activation runs.
 */
#include "ui/framework/CMonitorSystem.h"

#include "ui/base/ResourceIds.h"

void CMonitorSystem::OnActivateView() {
    SetPageTitle(QString());
    SetPagePicture(IDB_TITLE_MONITOR);
    CVelunderView::OnActivateView();
}
