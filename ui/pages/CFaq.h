#pragma once
// The questions-and-answers page: ten questions as links, each leading to the page or the help
// topic that answers it.

#include <array>

#include "ui/pages/CHelp.h"

class CTaskLink;

class CFaq : public CHelp {
    Q_OBJECT
public:
    static constexpr int kLinkCount = 10;

    CFaq(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;

    // Link 0 is the first question.
    CTaskLink* Link(int index) const { return m_links[static_cast<size_t>(index)]; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    std::array<CTaskLink*, kLinkCount> m_links{};
    // The "learn more" links share one command, so the page notes which one the user pressed.
    int m_pressedLink = -1;
};
