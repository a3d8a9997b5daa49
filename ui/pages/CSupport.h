#pragma once
// The support page: a topic, a message and two choices for a question to the maker's support.
// No command of the program brings it to the front and nothing sends what is typed here, so a
// user's text never leaves the computer from this page.

#include <array>

#include "ui/pages/CHelp.h"

class CCheckBox;
class CRadio;
class CStanTxt;
class QPlainTextEdit;

class CSupport : public CHelp {
    Q_OBJECT
public:
    CSupport(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;

    CStanTxt* Intro() const { return m_intro; }
    CRadio* Topic(int index) const { return m_topics[static_cast<size_t>(index)]; }
    QPlainTextEdit* Message() const { return m_message; }
    CCheckBox* AttachData() const { return m_attachData; }
    CCheckBox* ContactMe() const { return m_contactMe; }

private:
    CStanTxt* m_intro = nullptr;
    std::array<CRadio*, 3> m_topics{};
    QPlainTextEdit* m_message = nullptr;
    CCheckBox* m_attachData = nullptr;
    CCheckBox* m_contactMe = nullptr;
};
