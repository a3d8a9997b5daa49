#pragma once
// The application object: decides whether the program may run at all, creates the main window
// and the page set, and owns what several pages share (usage tracker, power-event statistics,
// help file name, the shared status texts). It is the host of every page it makes.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "maker/FeedbackForm.h"
#include "maker/UsageRecorder.h"
#include "records/PowerEventStats.h"
#include "ui/framework/PageHost.h"
#include "ui/framework/PageSet.h"
#include "ui/framework/SettingsWriter.h"

namespace platform {
class NamedMutex;
}
class CMainFrame;
class CVelunderDoc;
class CVelunderView;
class QWidget;

// Makes the page of one slot as a hidden child of the main window, on the program as its host:
// the page classes of the document template.
using PageFactory = CVelunderView* (*)(QWidget* parent, PageHost& host);
using PageClassTable = std::array<PageFactory, kPageSlotCount>;

class CVelunderApp : public PageHost {
public:
    // commandLine is the whole command line as one text (program name first), for the endings
    // that choose the first page.
    CVelunderApp(std::string commandLine, const PageClassTable& pageClasses);
    ~CVelunderApp() override;  // closes and deletes the usage file
    CVelunderApp(const CVelunderApp&) = delete;
    CVelunderApp& operator=(const CVelunderApp&) = delete;

    // Start: false ends the program without a window (user interface switched off, another copy
    // in this logon). The caller then still runs ExitInstance.
    bool InitInstance();
    // End: finishes the settings changes still on their way (telling the user of those that
    // could not be made), releases the single-copy guard and writes the usage tracker's closing
    // records.
    void ExitInstance();

    // The main window's pages; there from a successful InitInstance on.
    PageSet& Pages();
    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    // PageHost
    bool IsDevicePresent() const override;
    CVelunderView* ShowPage(int index, bool check) override;
    // The performance page after a troubled half year on an advanced UPS, else the start page;
    // a command-line ending overrides both.
    int StartPageChoice(std::uint32_t statusWord) const override;
    QString& StatusText() override { return m_statusText; }
    UsageRecorder& Usage() override { return m_usage; }
    bool OpenDocument(const std::string& documentOrAddress) const override;
    const std::string& HelpFileName() const override { return m_helpFileName; }
    void SetLastHelpResult(int result) override { m_lastHelpResult = result; }
    // The settings pages' UPS: the main frame's generator.
    CEventGenerator* MainGenerator() override;
    SettingsWriter& Writer() override { return m_writer; }
    // Monitor pages (self-test, performance)
    PowerEventStats& SharedStats() override { return m_pageStats; }
    // Feedback: the dialogs over the main window, with this run's feedback choices.
    void RunFeedbackFlow() override;

    QString ProductDescription() const;  // "%s %s" of the product name and the Version value
    QString OsDescription() const;       // the system's name by OS kind, with its version
    std::string TechDataText(const char* valueName) const;  // "" when missing
    std::string CountryName() const;                        // ISO 3166 country, "US"

    PowerEventStats& Stats() { return m_stats; }
    int LastHelpResult() const { return m_lastHelpResult; }

private:
    bool MoreThanTwoProblemsInHalfYear() const;
    void FinishSettingsWrites();

    std::string m_commandLine;
    PageClassTable m_pageClasses;
    std::string m_helpFileName;
    int m_lastHelpResult = 0;
    UsageRecorder m_usage;
    PowerEventStats m_stats;
    SettingsWriter m_writer;  // outlives the pages whose changes it carries
    std::unique_ptr<platform::NamedMutex> m_singleCopy;
    std::unique_ptr<CVelunderDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
    QString m_statusText;
    // Monitor pages (self-test, performance): their one shared instance.
    PowerEventStats m_pageStats;
    FeedbackFlowState m_feedback;  // feedback
};
