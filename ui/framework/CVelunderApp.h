#pragma once
// The application object: decides whether the program may run at all, creates the main window
// and the page set, and owns what several pages share (usage tracker, power-event statistics,
// help file name, the shared status texts). One exists per run; VelunderApp() finds it.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "maker/UsageRecorder.h"
#include "records/PowerEventStats.h"
#include "ui/framework/PageSet.h"

namespace platform {
class NamedMutex;
}
class CMainFrame;
class CVelunderDoc;
class CVelunderView;
class QWidget;

// Makes the page of one slot as a hidden child of the main window: the page classes of the
// document template.
using PageFactory = CVelunderView* (*)(QWidget* parent);
using PageClassTable = std::array<PageFactory, kPageSlotCount>;

class CVelunderApp {
public:
    // commandLine is the whole command line as one text (program name first), for the endings
    // that choose the first page.
    CVelunderApp(std::string commandLine, const PageClassTable& pageClasses);
    ~CVelunderApp();  // closes and deletes the usage file
    CVelunderApp(const CVelunderApp&) = delete;
    CVelunderApp& operator=(const CVelunderApp&) = delete;

    // Start: false ends the program without a window (user interface switched off, another copy
    // in this logon). The caller then still runs ExitInstance.
    bool InitInstance();
    // End: releases the single-copy guard and writes the usage tracker's closing records.
    void ExitInstance();

    PageSet& Pages() { return m_pages; }
    CVelunderView* PageInSlot(int slot) const { return m_pages.Page(slot); }
    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    // A text of the resource library by id; empty when the library or the text is missing.
    QString Text(int stringId) const;
    bool IsDevicePresent() const;
    // The first page once a UPS is seen: the performance page after a troubled half year on an
    // advanced UPS, else the start page; a command-line ending overrides both.
    int StartPageChoice(std::uint32_t statusWord) const;

    QString ProductDescription() const;  // "%s %s" of the product name and the Version value
    QString OsDescription() const;       // the system's name by OS kind, with its version
    std::string TechDataText(const char* valueName) const;  // "" when missing
    std::string CountryName() const;                        // ISO 3166 country, "US"
    // Opens a document or web address in the user's application for it.
    bool OpenDocument(const std::string& documentOrAddress) const;

    UsageRecorder& Usage() { return m_usage; }
    PowerEventStats& Stats() { return m_stats; }
    const std::string& HelpFileName() const { return m_helpFileName; }
    void SetLastHelpResult(int result) { m_lastHelpResult = result; }
    int LastHelpResult() const { return m_lastHelpResult; }
    // The status line's situation text, shared by every page for the whole run.
    QString& StatusText() { return m_statusText; }

    static CVelunderApp* Instance();

private:
    bool MoreThanTwoProblemsInHalfYear() const;

    std::string m_commandLine;
    PageClassTable m_pageClasses;
    PageSet m_pages;
    std::string m_helpFileName;
    int m_lastHelpResult = 0;
    UsageRecorder m_usage;
    PowerEventStats m_stats;
    std::unique_ptr<platform::NamedMutex> m_singleCopy;
    std::unique_ptr<CVelunderDoc> m_document;
    std::unique_ptr<CMainFrame> m_mainFrame;
    QString m_statusText;
};

inline CVelunderApp* VelunderApp() { return CVelunderApp::Instance(); }
