#pragma once
// The page base: every page of the window is a complete page of its own with the common frame
// (banner, navigation bar with Back and Help, the menu on the left, the footer with the power
// panels and the status line), and overrides the page operations below, in slot order.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "core/PollCycle.h"
#include "ui/controls/CommandTarget.h"
#include "ui/framework/PageBackground.h"
#include "ui/framework/PageHost.h"
#include "ui/framework/PageMenu.h"
#include "ui/framework/PowerFooter.h"

class CMainMenuLink;
class CMainMenuTxt;
class CBannerTxt;
class CPicture;
class QPainter;

// The help topic shown for any page while no UPS is present.
inline constexpr const char* kNoUpsHelpTopic = "ov_ra_123.html";

class CVelunderView : public QWidget, public UpsPage, public CommandTarget {
    Q_OBJECT
public:
    // host is the program around the page for its whole life.
    CVelunderView(QWidget* parent, PageHost& host);
    ~CVelunderView() override;

    // ---- Page operations, in slot order ----
    // The page's own refresh from the poll; the base refreshes the status line, the menu and the
    // footer, and every page calls it after its own work.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    virtual bool HasChanges();
    virtual int Reserved();
    virtual bool Apply();
    virtual void OnApplyButton();
    virtual void RestoreDefaults();
    virtual void Revert();
    // The footer: status line and power panels; a page calls it after creating its controls.
    virtual void CreateFooterControls();
    // A page that made its controls after the window's first poll shows at once what the last
    // poll gave, without its events (the pages that followed the poll have acted on those). The
    // window chose its first page at that poll, so this page's first update chooses none.
    void CatchUp(CUPSData* snapshot, CEventGenerator& generator, std::uint32_t statusWord);

    // ---- View operations ----
    // Makes the common controls; a page calls the base first, then makes its own controls.
    virtual void OnInitialUpdate();
    // The page comes to the front: each page sets its title, picture and bold menu entry.
    virtual void OnActivateView();
    // A click or selection change of a control: the page's own table first, then the commands
    // of the page frame.
    void OnCommand(int id, int code) final;

    // Lays out the menu for the status word and decides whether the power panels are shown.
    void ArrangeMenu(std::uint32_t statusWord);
    // Help for the page: its own topic while a UPS is present, else the no-UPS topic.
    void ShowPageHelp();
    void OpenHelp(const std::string& topic);

    int WindowId() const;
    void SetWindowId(int id);
    const std::string& HelpTopic() const { return m_helpTopic; }

    bool IsAdvancedMenu() const { return m_advancedMenu; }
    bool ArePowerPanelsShown() const { return m_powerPanelsShown; }
    // What the page's ground shows now: menu layout and power panels.
    PageGround Ground() const;

    PageMenu& Menu() { return m_menu; }
    PowerFooter& Footer() { return m_footer; }
    CMainMenuTxt* PageTitle() const { return m_pageTitle; }
    CPicture* PagePicture() const { return m_pagePicture; }
    CMainMenuLink* BackLink() const { return m_backLink; }
    CPicture* BackButton() const { return m_backButton; }

protected:
    // The page's own command table; true when the page handled the command.
    virtual bool OnPageCommand(int id, int code);
    // The page's own drawing, over the common ground.
    virtual void OnDraw(QPainter& painter);

    // What a page shows of itself in the frame when it comes to the front.
    struct PageLook {
        QString title;
        int pictureId = 0;
        std::optional<PageMenu::Item> menuItem;  // its own menu entry, drawn bold
    };

    void SetHelpTopic(std::string topic) { m_helpTopic = std::move(topic); }
    void SetPageTitle(const QString& title);
    void SetPagePicture(int pictureId);
    void SetMenuBold(PageMenu::Item item);
    void ShowPageLook(const PageLook& look);
    PageHost& App() const { return m_host; }

    void paintEvent(QPaintEvent* event) override;

private:
    void HandleFrameCommand(int id);
    void UpdateFooter(const CEvents& events, const CUPSData* snapshot, CEventGenerator& generator,
                      std::uint32_t statusWord, bool serviceRunning);

    PageHost& m_host;
    std::string m_helpTopic = "ov_ra_1.html";
    QString m_helpTip;
    QString m_backTip;
    bool m_paintedOnce = false;
    bool m_firstUpdatePending = true;
    bool m_choosesStartPage = true;  // at its first update with a UPS present
    bool m_advancedMenu = true;
    bool m_powerPanelsShown = false;
    bool m_footerCreated = false;

    QPixmap m_ground;  // the part of the background picture inside m_groundArea
    QRect m_groundArea;
    PageMenu m_menu;
    PowerFooter m_footer;
    CPicture* m_logoButton = nullptr;
    CBannerTxt* m_bannerTitle = nullptr;
    CMainMenuLink* m_backLink = nullptr;
    CPicture* m_backButton = nullptr;
    CPicture* m_helpButton = nullptr;
    CMainMenuTxt* m_pageTitle = nullptr;
    CPicture* m_pagePicture = nullptr;
};
