#pragma once
// The about page: the program and its maker, with links to the maker's web pages. The program
// starts here and comes back here whenever the UPS is lost.

#include <array>

#include "ui/pages/CHelp.h"

class CNoteTxt;
class CStanTxt;
class CTaskLink;

class COVRAAbout : public CHelp {
    Q_OBJECT
public:
    static constexpr int kLinkCount = 5;

    COVRAAbout(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;

    CNoteTxt* Note(int index) const { return m_notes[static_cast<size_t>(index)]; }
    CStanTxt* Body() const { return m_body; }
    // Link 0 is the top one.
    CTaskLink* Link(int index) const { return m_links[static_cast<size_t>(index)]; }

protected:
    // Each link opens its address in the user's browser, then leaves a usage record.
    bool OnPageCommand(int id, int code) override;

private:
    std::array<CNoteTxt*, 2> m_notes{};
    CStanTxt* m_body = nullptr;
    std::array<CTaskLink*, kLinkCount> m_links{};
};
