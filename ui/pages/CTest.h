#pragma once
// The self-test page: starts a self-test of the UPS and shows its progress and result. The test
// runs inside the UPS; the page only triggers it, then waits for the passed or failed event,
// moving its bar once per poll and giving up after ten polls.

#include "ui/framework/CMonitorSystem.h"

class CLoadBar;
class CStanTxt;
class CXPButton;

class CTest : public CMonitorSystem {
    Q_OBJECT
public:
    // Polls without a result before the page gives up waiting (about 30 seconds).
    static constexpr unsigned kPollsToWait = 10;

    CTest(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;

    CXPButton* StartButton() const { return m_startButton; }
    CStanTxt* RunningText() const { return m_runningText; }
    CLoadBar* ProgressBar() const { return m_progress; }
    CStanTxt* SecondText() const { return m_secondText; }
    CStanTxt* DateLabel() const { return m_dateLabel; }
    CStanTxt* ResultLabel() const { return m_resultLabel; }
    CStanTxt* MessageText() const { return m_messageText; }
    CStanTxt* DateValue() const { return m_dateValue; }
    CStanTxt* ResultValue() const { return m_resultValue; }
    // 0 idle; 1..10 waiting, one more at every poll; 11 the wait has run out.
    unsigned ProgressCounter() const { return m_counter; }
    // Set by a start; cleared once a result, a time-out or the refreshed last result shows.
    bool IsOutcomePending() const { return m_outcomePending; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    void StartSelfTest();
    void ShowOutcome(bool passed, const CUPSData* snapshot);
    void ShowLinkLost();
    void ShowLastSelfTest();
    void GiveUpWaiting(const CUPSData* snapshot);
    void ShowResultArea(bool show);

    unsigned m_counter = 0;
    bool m_outcomePending = false;

    CXPButton* m_startButton = nullptr;
    CStanTxt* m_runningText = nullptr;
    CLoadBar* m_progress = nullptr;
    CStanTxt* m_secondText = nullptr;
    CStanTxt* m_dateLabel = nullptr;
    CStanTxt* m_resultLabel = nullptr;
    CStanTxt* m_messageText = nullptr;
    CStanTxt* m_dateValue = nullptr;
    CStanTxt* m_resultValue = nullptr;
};
