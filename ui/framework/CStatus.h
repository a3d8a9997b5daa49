#pragma once
// The status page: the UPS's present state at a glance. Rows for the power source, the battery
// charge and state, the last power problem, the last self-test and up to four measurements, and
// a load section with a bar scaled to what the UPS can carry.

#include <array>

#include "records/FollowedEventLog.h"
#include "records/PowerEventStats.h"
#include "ui/framework/CMonitorSystem.h"

class CLoadBar;
class CStanTxt;
class CStatusLink;

class CStatus : public CMonitorSystem {
    Q_OBJECT
public:
    enum Row {
        RowPowerSource,
        RowBatteryValue,
        RowBatteryState,
        RowLastProblem,
        RowLastSelfTest,
        RowInputVoltage,
        RowMeasurement7,
        RowMeasurement8,
        RowMeasurement9,
        kRowCount
    };

    CStatus(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;

    CStanTxt* RowLabel(Row row) const { return m_labels[row]; }
    CStatusLink* RowValue(Row row) const { return m_values[row]; }
    int RowIcon(Row row) const { return m_icons[row]; }
    CStanTxt* LoadTitle() const { return m_loadTitle; }
    CLoadBar* LoadBar() const { return m_loadBar; }
    CStanTxt* ScaleText(int i) const { return m_scale[static_cast<size_t>(i)]; }
    CStanTxt* LoadDescription() const { return m_loadDescription; }
    bool BatteryLatch() const { return m_batteryLatch; }

private:
    void UpdatePowerSource(const CUPSData* snapshot);
    void UpdateBattery(const CUPSData* snapshot, CEventGenerator& generator);
    void UpdateHistory();
    void PlaceMeasurementRows(std::uint32_t statusWord);
    void UpdateMeasurements(const CUPSData* snapshot, CEventGenerator& generator);
    void UpdateLoad(const CUPSData* snapshot, CEventGenerator& generator);
    void ShowLoadSection(bool show);
    void SetRow(Row row, const QString& text);
    void SetRowIcon(Row row, int iconId);
    void ShowRow(Row row, bool show);

    PowerEventStats m_stats;
    FollowedEventLog m_log;
    std::array<CStanTxt*, kRowCount> m_labels{};
    std::array<CStatusLink*, kRowCount> m_values{};
    std::array<int, kRowCount> m_icons{};
    CStanTxt* m_loadTitle = nullptr;
    CLoadBar* m_loadBar = nullptr;
    CStanTxt* m_loadBarLabel = nullptr;
    std::array<CStanTxt*, 3> m_scale{};
    CStanTxt* m_loadDescription = nullptr;
    // Set once the UPS reported the battery fault flag; held while later snapshots omit it.
    bool m_batteryLatch = false;
};
