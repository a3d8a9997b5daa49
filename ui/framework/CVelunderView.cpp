#include "ui/framework/CVelunderView.h"

#include <QPainter>
#include <cmath>
#include <limits>

#include "core/StatusWord.h"
#include "devgate/Devgate.h"
#include "maker/InstallFolder.h"
#include "maker/UsageRecorder.h"
#include "platform/WinPath.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CBannerTxt.h"
#include "ui/controls/CMainMenuLink.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"
#include "ui/framework/HelpViewer.h"
#include "ui/framework/PageBackground.h"
#include "ui/framework/PageSet.h"
#include "ui/framework/ServiceHelpers.h"
#include "ui/framework/StatusRule.h"

namespace {

constexpr unsigned kVisible = ctlstyle::Visible;
constexpr unsigned kClickable = ctlstyle::Visible | ctlstyle::Notify;

struct PageCommand {
    int command;
    int page;
};
// The first entry with a matching command decides. Back is missing here because its target depends
// on whether a UPS is present.
constexpr PageCommand kPageCommands[] = {
    {ID_OPTIONS, PageOptions},
    {ID_MENU_OPTIONS, PageOptions},
    {ID_MENU_PERFORMANCE, PagePerformance},
    {ID_MENU_STATUS, PageStatus},
    {ID_MENU_SELFTEST, PageTest},
    {ID_MENU_ALARM, PageAlarm},
    {ID_MENU_RUNTIME, PageRuntime},
    {ID_MENU_SENSITIVITY, PageSensitivity},
    {ID_MENU_VOLTAGE, PageVoltage},
    {ID_MENU_OUTLETS, PageOutlet},
    {ID_FAQ, PageFaq},
    {ID_MENU_TECHDATA, PageTechData},
    {ID_MENU_ABOUT, PageAbout},
};

// Usage records of the frame: the Back command (page visit kind), help and the logo.
constexpr std::uint8_t kUsageBack = 43;
constexpr std::uint8_t kUsageBackWithUps = 1;
constexpr std::uint8_t kUsageBackWithoutUps = 15;
constexpr std::uint8_t kUsageHelp = 17;
constexpr std::uint8_t kUsageHelpScreen = 75;
constexpr std::uint8_t kUsageMainView = 41;
constexpr std::uint8_t kUsageLogoLink = 74;

// Any nonzero value counts as on, which is wider than the test for exactly 1.0 in UpdateFooter.
bool On(const std::optional<double>& value) { return value && *value != 0.0; }

// Whole seconds of a runtime; a value the UPS should never report counts as none.
unsigned WholeSeconds(double seconds) {
    // Written as a negated comparison so that NaN, which fails every comparison, ends up here
    // together with the negative numbers.
    if (!(seconds >= 0.0)) return 0;
    // Converting a double beyond the range of unsigned is undefined in C++, so such values stop at
    // the maximum. In range the fraction is dropped: 125.9 gives 125.
    if (seconds >= static_cast<double>(std::numeric_limits<unsigned>::max())) {
        return std::numeric_limits<unsigned>::max();
    }
    return static_cast<unsigned>(seconds);
}

}  // namespace

CVelunderView::CVelunderView(QWidget* parent, PageHost& host) : QWidget(parent), m_host(host) {
    // A page stays out of sight until something shows it, as several of them share one parent
    // window.
    hide();
    m_helpTip = LoadText(IDS_MENU_HELP);
    m_backTip = LoadText(IDS_HOME);
}

CVelunderView::~CVelunderView() = default;

// ---- Page operations ----

void CVelunderView::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                                std::uint32_t statusWord) {
    PageHost& app = App();
    const bool serviceRunning = IsUpsServiceRunning(kUpsServiceName);
    // The running text belongs to the host, not to the page, so all pages work on the same one.
    const QString line =
        AdvanceStatusText(app.StatusText(), events, snapshot, app.IsDevicePresent(), serviceRunning,
                          [](int id) { return LoadText(id); });
    if (m_footerCreated) m_footer.SetStatusLine(line);
    // Has to come before UpdateFooter, which reads the m_powerPanelsShown set in there.
    ArrangeMenu(statusWord);
    if (m_footerCreated) UpdateFooter(events, snapshot, generator, statusWord, serviceRunning);
}

void CVelunderView::CatchUp(CUPSData* snapshot, CEventGenerator& generator,
                            std::uint32_t statusWord) {
    m_choosesStartPage = false;
    CEvents none;
    OnUpsUpdate(none, snapshot, generator, statusWord);
}

// This and the defaults that follow suit a page without settings: it has no changes to report and
// nothing to apply or take back.
bool CVelunderView::HasChanges() { return false; }

int CVelunderView::Reserved() { return 0; }

bool CVelunderView::Apply() { return false; }

void CVelunderView::OnApplyButton() {}

void CVelunderView::RestoreDefaults() {}

void CVelunderView::Revert() {}

// Meant for the end of a page's OnInitialUpdate, as on the status page. Until the flag is set,
// OnUpsUpdate leaves the footer out entirely, including the first-update step that picks the
// opening page.
void CVelunderView::CreateFooterControls() {
    m_footer.Create(this);
    m_footerCreated = true;
}

// ---- View operations ----

void CVelunderView::OnInitialUpdate() {
    m_menu.Create(this, IsEnglishUi());

    m_logoButton = new CPicture;
    m_logoButton->Create(kClickable, RectFromLTRB(670, 10, 770, 45), this, ID_LOGO);

    m_bannerTitle = new CBannerTxt;
    m_bannerTitle->Create(LoadText(IDS_BANNER_TITLE), kVisible, RectFromLTRB(55, 20, 650, 60),
                          this);
    // Inverted on purpose: the link covers no area until a page gives it a place.
    m_backLink = new CMainMenuLink;
    m_backLink->Create(QString(), kClickable, RectFromLTRB(37, 67, 10, 60), this, ID_BACK);
    m_backButton = new CPicture;
    m_backButton->Create(kClickable, RectFromLTRB(730, 63, 760, 90), this, ID_BACK);
    m_backButton->SetPicture(LoadPicture(IDB_BACK_BUTTON));
    m_backButton->setToolTip(m_backTip);
    m_helpButton = new CPicture;
    m_helpButton->Create(kClickable, RectFromLTRB(760, 63, 795, 90), this, ID_HELP_BUTTON);
    m_helpButton->SetPicture(LoadPicture(IDB_HELP_BUTTON));
    m_helpButton->setToolTip(m_helpTip);

    m_pageTitle = new CMainMenuTxt;
    m_pageTitle->Create(QString(), kVisible, RectFromLTRB(285, 67, 750, 90), this);
    m_pagePicture = new CPicture;
    m_pagePicture->Create(kVisible, RectFromLTRB(255, 63, 750, 90), this, kNoControlId);
    // The page title reaches over the Back button; the buttons were made first and, as in the
    // window system this layout comes from, stay above what is made after them.
    m_backButton->raise();
    m_helpButton->raise();
}

void CVelunderView::OnActivateView() {}

void CVelunderView::OnCommand(int id, int code) {
    // A page that returns true keeps the command from the frame, so it can take over even a menu
    // command.
    if (OnPageCommand(id, code)) return;
    HandleFrameCommand(id);
}

bool CVelunderView::OnPageCommand(int, int) { return false; }

void CVelunderView::HandleFrameCommand(int id) {
    PageHost& app = App();
    // Back does not retrace the pages visited: it leads to the start page with a UPS and to the
    // About page without one.
    if (id == ID_BACK) {
        const bool present = app.IsDevicePresent();
        app.Usage().RecordVisit(kUsageBack, present ? kUsageBackWithUps : kUsageBackWithoutUps);
        app.ShowPage(present ? PageStart : PageAbout, true);
        return;
    }
    for (const PageCommand& command : kPageCommands) {
        if (command.command == id) {
            app.ShowPage(command.page, true);
            return;
        }
    }
    // Commands that open no page of their own. An id that is not listed here either is ignored.
    switch (id) {
        case ID_MENU_HELP:
        case ID_HELP_BUTTON:
            ShowPageHelp();
            break;
        case ID_MENU_FEEDBACK:
            app.RunFeedbackFlow();
            // Asks for a repaint of the page once the dialogs are done.
            update();
            break;
        case ID_LOGO:
            app.Usage().RecordAction(kUsageMainView, kUsageLogoLink);
            app.OpenDocument(LoadText(IDS_URL_LOGO).toStdString());
            break;
        default:
            break;
    }
}

void CVelunderView::ArrangeMenu(std::uint32_t statusWord) {
    // Taken before the menu is arranged, since both the flags and the menu's outlets row may
    // change in between.
    const PageGround before = Ground();
    m_advancedMenu = m_menu.Arrange(statusWord, IsEnglishUi());
    // The panels show unless the bit is set, so a status word of 0 shows them.
    m_powerPanelsShown = !(statusWord & StatusNoPowerSource);
    const PageGround after = Ground();
    // The ground under the menu and the power panels is the page's own drawing: moved controls
    // repaint only where they were and are, so the page repaints the panels it drew before.
    if (after.advancedMenu != before.advancedMenu ||
        after.basicOutletsRow != before.basicOutletsRow) {
        update(MenuColumnArea(rect()));
    }
    if (after.powerPanelsShown != before.powerPanelsShown) update(PowerPanelArea(rect()));
}

// Both the change test in ArrangeMenu and paintEvent use this description, so what is compared is
// what gets drawn. A new property that affects the drawing belongs in both.
PageGround CVelunderView::Ground() const {
    PageGround ground;
    ground.advancedMenu = m_advancedMenu;
    ground.englishUi = IsEnglishUi();
    ground.basicOutletsRow = m_menu.HasBasicOutletsRow();
    ground.powerPanelsShown = m_powerPanelsShown;
    return ground;
}

void CVelunderView::ShowPageHelp() {
    // Without a UPS the page's own topic gives way to one fixed topic.
    OpenHelp(App().IsDevicePresent() ? m_helpTopic : kNoUpsHelpTopic);
}

void CVelunderView::OpenHelp(const std::string& topic) {
    PageHost& app = App();
    // Recorded before the install path is looked up, so a request counts even when no help can be
    // shown.
    app.Usage().RecordVisit(kUsageHelp, kUsageHelpScreen);
    const std::optional<std::string> installPath = InstallPathText();
    if (!installPath) return;
    const std::string helpPath = *installPath + "\\" + app.HelpFileName();
    // Names a topic inside a compiled help file in the HTML Help form: an install path of C:\QEL
    // and the topic ov_ra_17.html give C:\QEL\QEL OVRA.chm::/ov_ra_17.html.
    app.SetLastHelpResult(HelpViewer::Get().DisplayTopic(helpPath + "::/" + topic));
}

int CVelunderView::WindowId() const { return ControlId(this); }

void CVelunderView::SetWindowId(int id) { SetControlId(this, id); }

// ---- Footer ----

void CVelunderView::UpdateFooter(const CEvents& events, const CUPSData* snapshot,
                                 CEventGenerator& generator, std::uint32_t statusWord,
                                 bool serviceRunning) {
    PageHost& app = App();
    const std::optional<double> utility = snapshot ? snapshot->UtilityPower : std::nullopt;
    const bool onUtility = utility && *utility == 1.0;

    if (m_firstUpdatePending) {
        // Cleared first: the start page's change check may run nested ticks.
        m_firstUpdatePending = false;
        if (app.IsDevicePresent()) {
            m_menu.EnableUpsItems(true);
            onUtility ? m_footer.ShowUtilityPictures() : m_footer.ShowBatteryPictures();
            if (m_choosesStartPage) app.ShowPage(app.StartPageChoice(statusWord), true);
        } else {
            m_menu.EnableUpsItems(false);
        }
    }
    if (events.HasEventTriggered(EventLinkLost) || events.HasEventTriggered(EventLinkLost2)) {
        m_footer.ShowRuntimePanel(false);
        m_footer.SetPowerSourcePicture(IDB_FOOTER_SOURCE_UTILITY);
        m_footer.SetPowerSource(LoadText(IDS_UNKNOWN));
        m_menu.EnableUpsItems(false);
    }
    if (events.HasEventTriggered(EventLinkMade) || events.HasEventTriggered(EventLinkMade2)) {
        m_footer.ShowRuntimePanel(true);
        m_menu.EnableUpsItems(true);
    }
    if (events.HasEventTriggered(EventLinkMade2)) {
        m_footer.SetPowerSourcePicture(IDB_FOOTER_SOURCE_BATTERY);
    }
    if (events.HasEventTriggered(EventUtilityBack)) m_footer.ShowUtilityPictures();

    std::optional<double> runtime;
    if (On(utility) && snapshot->RuntimeRemaining) {
        runtime = *snapshot->RuntimeRemaining;
    } else if (utility && *utility == 0.0) {
        runtime = 0.0;
        double onBattery = -1.0;
        if (generator.GetDataItem(RuntimeOnBattery, &onBattery) == RESULT_OK && onBattery >= 0.0) {
            runtime = onBattery;
        }
    }
    if (runtime) m_footer.SetRuntimeValue(RuntimeText(WholeSeconds(*runtime), serviceRunning));

    if (m_powerPanelsShown) {
        m_footer.ShowRuntimePanel(true);
        if (On(utility)) {
            m_footer.SetPowerSource(LoadText(IDS_UTILITY_POWER));
            m_footer.SetRuntimeLabel(LoadText(IDS_PANEL_RUNTIME_UTILITY));
            m_footer.ShowUtilityPictures();
        } else {
            m_footer.SetPowerSource(LoadText(IDS_BATTERY_POWER));
            m_footer.SetRuntimeLabel(LoadText(IDS_PANEL_RUNTIME_BATTERY));
            m_footer.ShowBatteryPictures();
        }
    } else {
        m_footer.ShowRuntimePanel(false);
    }

    if (!m_paintedOnce) {
        update();
        m_paintedOnce = true;
    }
}

// ---- Drawing ----

void CVelunderView::SetPageTitle(const QString& title) {
    // The control is null until OnInitialUpdate has made it, so an earlier title is dropped, not
    // kept for later.
    if (m_pageTitle) m_pageTitle->SetText(title);
}

void CVelunderView::SetPagePicture(int pictureId) {
    if (m_pagePicture) m_pagePicture->SetPicture(LoadPicture(pictureId));
}

void CVelunderView::SetMenuBold(PageMenu::Item item) {
    // An item for which the menu has no control leaves the bold entry unchanged.
    if (m_menu.ItemControl(item)) m_menu.SetBold(item);
}

void CVelunderView::ShowPageLook(const PageLook& look) {
    // The menu item is optional: a look without one changes just the title and the picture.
    if (look.menuItem) SetMenuBold(*look.menuItem);
    SetPageTitle(look.title);
    SetPagePicture(look.pictureId);
}

void CVelunderView::paintEvent(QPaintEvent*) {
    // The background picture is the ground the frame's drawing goes on, so the page paints it
    // first itself: as a control it would cover the menu panels and the power panels. Of its
    // 800 x 540 pixels only a thin strip shows; the page keeps just that.
    const QRect groundArea = GroundPictureArea(rect());
    if (groundArea != m_groundArea) {
        m_groundArea = groundArea;
        m_ground = LoadPicturePart(IDB_BACKGROUND, groundArea);
    }
    QPainter painter(this);
    painter.drawPixmap(groundArea.topLeft(), m_ground);
    DrawPageBackground(painter, rect(), Ground());
    if (m_powerPanelsShown) m_paintedOnce = true;
    OnDraw(painter);
}

// Empty by default; a page overrides it to draw on top of the finished background.
void CVelunderView::OnDraw(QPainter&) {}
