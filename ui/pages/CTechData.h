#pragma once
// The technical data page: the facts a support technician asks for (the UPS's model, serial
// number and firmware, the software version, the last self-test, this computer's memory and free
// disk space), and a button that saves them as a small text report.

#include <array>

#include "records/FollowedEventLog.h"
#include "records/PowerEventStats.h"
#include "records/TechnicalData.h"
#include "ui/pages/CHelp.h"

class CStanTxt;
class CXPButton;

class CTechData : public CHelp {
    Q_OBJECT
public:
    // The rows in the page's order from the top.
    enum Row {
        RowModel,
        RowSerialNumber,
        RowUpsFirmware,
        RowSoftwareVersion,
        RowSelfTestDate,
        RowSelfTestResult,
        RowMemory,
        RowFreeDiskSpace,
        kRowCount
    };

    CTechData(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    // With a status word, the values afresh (memory and disk only the first time); the self-test
    // rows only while self-tests are in use; the note while no UPS is linked.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;

    CStanTxt* Heading() const { return m_heading; }
    CStanTxt* RowLabel(Row row) const { return m_labels[row]; }
    CStanTxt* RowValue(Row row) const { return m_values[row]; }
    CStanTxt* NotConnectedNote() const { return m_notConnected; }
    CXPButton* SaveButton() const { return m_save; }
    // The values as shown, which the report saves.
    const TechnicalData& Data() const { return m_data; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    void Gather();
    void ShowValues();
    // Full: the self-test rows shown and memory and disk below them; short: those two rows moved
    // up into the self-test rows' place.
    void UseLayout(bool full);
    void SaveReport();

    PowerEventStats m_stats;
    FollowedEventLog m_log;
    TechnicalData m_data;
    // Memory and disk are slow to ask and do not change while the program runs.
    bool m_machineFactsKnown = false;

    CStanTxt* m_heading = nullptr;
    std::array<CStanTxt*, kRowCount> m_labels{};
    std::array<CStanTxt*, kRowCount> m_values{};
    CStanTxt* m_notConnected = nullptr;
    CXPButton* m_save = nullptr;
};
