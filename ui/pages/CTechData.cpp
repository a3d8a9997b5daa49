/*
 * Gathers facts about the UPS and this computer into m_data, shows them as rows and saves them as
 * a report. Each OnUpsUpdate runs in a fixed order: Gather refreshes m_data, the self-test texts
 * are replaced if self-tests are not in use, UseLayout places the rows and ShowValues copies the
 * texts into them. SaveReport works from the same m_data without asking the UPS again. The rows
 * are indexed by Row throughout.
 */
#include "ui/pages/CTechData.h"

#include <QFile>

#include "core/OsHelpers.h"
#include "core/StatusWord.h"
#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/LibraryTextSource.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/SaveFileDialog.h"

namespace {

// The labels must follow the order of Row, because the row number picks the label here and the
// value in ShowValues.
constexpr int kLabelIds[CTechData::kRowCount] = {
    IDS_TECH_MODEL,    IDS_TECH_SERIAL,     IDS_TECH_FIRMWARE, IDS_TECH_VERSION,
    IDS_SELFTEST_DATE, IDS_SELFTEST_RESULT, IDS_TECH_MEMORY,   IDS_TECH_DISK,
};

constexpr int kLabelLeft = 255;
constexpr int kLabelRight = 550;
constexpr int kValueLeft = 535;
constexpr int kValueRight = 800;
constexpr int kFirstTop = 160;
constexpr int kRowPitch = 20;
// Memory and disk in the full layout: below the self-test rows, two lines high each.
constexpr int kMemoryTopFull = 280;
constexpr int kDiskTopFull = 300;
constexpr int kFullHeight = 40;
// At creation the disk value reaches further right than the full layout later keeps it.
constexpr int kDiskValueRightAtCreation = 850;

constexpr std::uint8_t kUsageTechData = 14;
constexpr std::uint8_t kUsageSaveReport = 35;

// The one text source for the log statistics, the gathered descriptions and the report.
const LibraryTextSource& Texts() { return LibraryTextSource::Instance(); }

}  // namespace

CTechData::CTechData(QWidget* parent, PageHost& host) : CHelp(parent, host), m_stats(Texts()) {
    SetHelpTopic("ov_ra_121.html");
}

void CTechData::OnInitialUpdate() {
    CHelp::OnInitialUpdate();
    constexpr unsigned kShown = ctlstyle::Visible;
    m_heading = new CStanTxt;
    m_heading->Create(LoadText(IDS_TECH_HEADING), kShown, RectFromLTRB(255, 110, 770, 140), this);

    for (int r = 0; r < kRowCount; ++r) {
        // The self-test rows come out at 240 and 260, so the last of them ends at 280, where the
        // memory row starts in the full layout.
        int top = kFirstTop + r * kRowPitch;
        int height = kRowPitch;
        int valueRight = kValueRight;
        if (r == RowMemory || r == RowFreeDiskSpace) {
            top = r == RowMemory ? kMemoryTopFull : kDiskTopFull;
            height = kFullHeight;
            if (r == RowFreeDiskSpace) valueRight = kDiskValueRightAtCreation;
        }
        m_labels[r] = new CStanTxt;
        m_labels[r]->Create(LoadText(kLabelIds[r]), kShown,
                            RectFromLTRB(kLabelLeft, top, kLabelRight, top + height), this,
                            kNoControlId, true);
        m_values[r] = new CStanTxt;
        // Values start empty and get their text in ShowValues on the first update after this.
        m_values[r]->Create(QString(), kShown,
                            RectFromLTRB(kValueLeft, top, valueRight, top + height), this);
    }

    m_notConnected = new CStanTxt;
    // Created without the visible style; OnUpsUpdate decides on each update whether it shows.
    m_notConnected->Create(LoadText(IDS_TECH_NOT_CONNECTED), 0u, RectFromLTRB(255, 380, 770, 420),
                           this, kNoControlId, true);

    m_save = new CXPButton;
    m_save->Create(LoadText(IDS_TECH_SAVE), kShown | ctlstyle::TabStop,
                   RectFromLTRB(650, 410, 760, 435), this, ID_TECHDATA_SAVE);
    // The report is for a technician helping someone who may look after this computer.
    if (!MayChangeSettings()) m_save->setEnabled(false);
    // The footer came with the help page's build.
}

void CTechData::OnActivateView() {
    CHelp::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_TECHDATA), IDB_TITLE_TECHDATA, PageMenu::TechData});
}

void CTechData::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                            std::uint32_t statusWord) {
    // The save button is the last control made, so once it exists the rows and the note can be
    // used too.
    if (m_save) {
        // A status word of 0 leaves the values gathered earlier in place, so they stay readable
        // and can still be saved.
        if (statusWord != 0) Gather();
        const bool selfTestsInUse = statusWord & StatusSelfTestInUse;
        if (!selfTestsInUse) {
            // This must come after Gather, which fills in the last logged self-test. Replacing the
            // texts, and not just hiding the rows, matters because the report is given m_data.
            m_data.selfTestDate = Texts().Load(IDS_NOT_AVAILABLE);
            m_data.selfTestResult = m_data.selfTestDate;
        }
        UseLayout(selfTestsInUse);
        ShowValues();
        m_notConnected->setVisible(!App().IsDevicePresent());
    }
    CHelp::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool CTechData::OnPageCommand(int id, int) {
    if (id != ID_TECHDATA_SAVE) return false;
    SaveReport();
    // Recorded after the dialog closes, also when the user cancelled it, since SaveReport returns
    // no result.
    App().Usage().RecordAction(kUsageTechData, kUsageSaveReport);
    return true;
}

void CTechData::Gather() {
    ReadSettingsRows(&m_data, Texts());
    if (!m_machineFactsKnown) {
        m_data.installedMemory = DescribeMemory(Texts());
        m_data.freeDiskSpace = DescribeFreeDiskSpace(Texts());
        m_machineFactsKnown = true;
    }
    // The log is looked at again on every call, so a self-test logged while the program runs
    // reaches the page.
    const SelfTestDescription selfTest = m_stats.DescribeLastSelfTest(m_log.Current());
    m_data.selfTestDate = selfTest.dateText;
    m_data.selfTestResult = selfTest.resultText;
}

void CTechData::ShowValues() {
    // Pointers in the order of Row. A new row needs an entry here as well as in kLabelIds, or the
    // loop below would read a null pointer.
    const std::string* values[kRowCount] = {
        &m_data.model,           &m_data.serialNumber,  &m_data.upsFirmware,
        &m_data.softwareVersion, &m_data.selfTestDate,  &m_data.selfTestResult,
        &m_data.installedMemory, &m_data.freeDiskSpace,
    };
    for (int r = 0; r < kRowCount; ++r) m_values[r]->SetText(QString::fromStdString(*values[r]));
}

// In the short layout memory moves to 160 + 4 * 20 = 240 and disk to 260, each 20 high. In the
// full layout they stand at 280 and 300, each 40 high. Geometry is set on every call, so a change
// in self-test use takes effect with the next update.
void CTechData::UseLayout(bool full) {
    for (Row row : {RowSelfTestDate, RowSelfTestResult}) {
        m_labels[row]->setVisible(full);
        m_values[row]->setVisible(full);
    }
    const int height = full ? kFullHeight : kRowPitch;
    const int memoryTop = full ? kMemoryTopFull : kFirstTop + RowSelfTestDate * kRowPitch;
    const int diskTop = full ? kDiskTopFull : memoryTop + kRowPitch;
    for (auto [row, top] :
         {std::pair{RowMemory, memoryTop}, std::pair{RowFreeDiskSpace, diskTop}}) {
        m_labels[row]->setGeometry(RectFromLTRB(kLabelLeft, top, kLabelRight, top + height));
        m_values[row]->setGeometry(RectFromLTRB(kValueLeft, top, kValueRight, top + height));
    }
}

void CTechData::SaveReport() {
    const SaveFileRequest request{LoadText(IDS_SAVE_FILTER_NAME), LoadText(IDS_SAVE_FILTER_PATTERN),
                                  LoadText(IDS_SAVE_FILE_NAME), LoadText(IDS_SAVE_EXTENSION),
                                  UserDocumentsFolder()};
    // The page's top-level window is passed for the dialog. An empty result means the user
    // cancelled, and nothing is written.
    const std::optional<QString> path = AskSaveFileName(window(), request);
    if (!path) return;
    // A file that cannot be written leaves no report and says nothing, as a cancel would.
    SaveTechnicalDataReport(QFile::encodeName(*path).toStdString(), m_data, App().IsDevicePresent(),
                            Texts());
}
