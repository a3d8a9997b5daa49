#pragma once
// The power history window: input voltage, load, battery charge and runtime over the last hour,
// day, week, month or year, with the event log's power problems marked on the time axis and the
// UPS's transfer points on the voltage chart. It follows the service's history file as it grows:
// a timer compares the file's (and the event log's) stamp and draws again when either changed,
// or when a minute has passed so that the range keeps ending now.

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "historyview/HistoryChart.h"
#include "records/PowerHistoryReader.h"

class QButtonGroup;

namespace historyview {

class PowerHistoryWindow : public QWidget {
public:
    enum class Range { Hour, Day, Week, Month, Year };

    // historyPath: the service's file unless a test or a viewer names another.
    explicit PowerHistoryWindow(std::string historyPath, QWidget* parent = nullptr);
    PowerHistoryWindow();

    void ShowRange(Range range);
    Range CurrentRange() const { return m_range; }
    // Reads the file and the event log again and redraws.
    void Reload();

    static constexpr int kFollowIntervalMs = 2000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t modifiedNs = 0;
        std::int64_t logModifiedNs = 0;
        std::uint64_t logSize = 0;
        std::int64_t minute = 0;
        bool operator==(const Stamp&) const = default;
    };
    void Follow();
    Stamp CurrentStamp() const;

    std::string m_path;
    PowerHistoryReader m_reader;
    std::uint64_t m_readerInode = 0;
    Range m_range = Range::Day;
    QButtonGroup* m_rangeButtons;
    QLabel* m_status;
    std::array<HistoryChart*, 4> m_charts{};
    QTimer m_followTimer;
    std::optional<Stamp> m_shown;
    int m_shownColumns = 0;
};

// Opens the one history window of this process on the service's file, or raises it when open.
PowerHistoryWindow* OpenPowerHistoryWindow();

}  // namespace historyview
