#pragma once
// The start page: the first page once a UPS is present, with task links to the main pages. Which
// links show follows the UPS's capabilities in the status word.

#include <array>
#include <cstdint>

#include "ui/framework/CMainMenu.h"

class CTaskLink;

class CStartUP : public CMainMenu {
    Q_OBJECT
public:
    // The task links in the order they are made.
    enum Link { Runtime, Feedback, Performance, Status, Alarm, SelfTest, Outlets, kLinkCount };

    CStartUP(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;

    // nullptr for the feedback link without English texts.
    CTaskLink* TaskLink(Link link) const { return m_links[link]; }

private:
    std::array<CTaskLink*, kLinkCount> m_links{};
    // The status word the links were last arranged for: the links change only when it does, so
    // a link another part of the program hid or showed in between stays as it is.
    std::uint32_t m_lastStatusWord = 0;
};
