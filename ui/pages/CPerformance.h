#pragma once
// The performance page: how often and how long power problems of each kind occurred in a chosen
// period, when the newest one occurred, and how many notices were ever logged. Every figure
// comes from the shared statistics, read again only when the log file changed.

#include <array>
#include <optional>

#include "records/EventLogStore.h"
#include "ui/framework/CMonitorSystem.h"

class CPicture;
class CQelCombo;
class CStanTxt;
struct LastProblem;
struct PerformanceFigures;

class CPerformance : public CMonitorSystem {
    Q_OBJECT
public:
    static constexpr int kRows = 4;

    CPerformance(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    // Recomputes when the log file differs from the one last seen.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;

    CQelCombo* PeriodList() const { return m_periodList; }
    // Rows in the page's order: outages, high voltage, low voltage, frequency (kinds 1, 3, 2, 4).
    CStanTxt* CountCell(int row) const { return m_counts[static_cast<size_t>(row)]; }
    CStanTxt* DurationCell(int row) const { return m_durations[static_cast<size_t>(row)]; }
    CStanTxt* TotalCount() const { return m_totalCount; }
    CStanTxt* TotalDuration() const { return m_totalDuration; }
    CStanTxt* NewestProblemLine() const { return m_newestLine; }
    CStanTxt* NoticeLine() const { return m_noticeLine; }
    CPicture* NoticeIcon() const { return m_noticeIcon; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    // Remembers the period, then shows the figures of its period.
    void ComputeAndShow();
    // Writes the period to the settings (never read back: the page starts at four weeks).
    void RememberPeriod(int index);
    void Show(const PerformanceFigures& figures);
    // emptyText: what the line says when there is no problem to tell of (nullopt: nothing).
    void ShowNewestProblem(const LastProblem& problem, const std::optional<QString>& emptyText);

    EventLogStore m_log;
    // Of the log file when last computed; none before the first poll, so that it recomputes.
    std::optional<EventLogStore::FileStamp> m_seenStamp;
    int m_rememberedPeriod = -1;  // the period last handed to the store's writer

    CPicture* m_noticeIcon = nullptr;
    CStanTxt* m_newestLine = nullptr;
    CStanTxt* m_noticeLine = nullptr;
    CQelCombo* m_periodList = nullptr;
    std::array<CStanTxt*, kRows> m_counts{};
    std::array<CStanTxt*, kRows> m_durations{};
    CStanTxt* m_totalCount = nullptr;
    CStanTxt* m_totalDuration = nullptr;
};
