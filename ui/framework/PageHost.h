#pragma once
// What a page asks of the program around it: whether a UPS is linked, a switch to another page,
// the usage records, the shared status text, help and documents. The application object is the
// host of every page of a run; a test builds a page on a host of its own.

#include <QString>
#include <cstdint>
#include <string>

class CEventGenerator;
class CVelunderView;
class UsageRecorder;
class PowerEventStats;
class SettingsWriter;

class PageHost {
public:
    virtual ~PageHost() = default;

    virtual bool IsDevicePresent() const = 0;
    // Brings the page of that index to the front, after the unsaved-changes check when check is
    // set. Returns the page that was in front (nullptr without one).
    virtual CVelunderView* ShowPage(int index, bool check) = 0;
    // The first page once a UPS is seen, for that status word.
    virtual int StartPageChoice(std::uint32_t statusWord) const = 0;
    // The status line's situation text, shared by every page for the whole run.
    virtual QString& StatusText() = 0;
    virtual UsageRecorder& Usage() = 0;
    // Opens a document or web address in the user's application for it.
    virtual bool OpenDocument(const std::string& documentOrAddress) const = 0;
    // The help file's name in the install folder, and where the viewer's answer goes.
    virtual const std::string& HelpFileName() const = 0;
    virtual void SetLastHelpResult(int result) = 0;
    // The main window's UPS connection, through which the settings pages read and write the UPS's
    // settings; nullptr while there is no main window, and then nothing is sent.
    virtual CEventGenerator* MainGenerator() = 0;
    // Where the settings pages send their changes to the stores, off the window's thread.
    virtual SettingsWriter& Writer() = 0;

    // ---- Monitor pages (self-test, performance) ----
    // The power-event statistics the self-test and performance pages share for the whole run.
    virtual PowerEventStats& SharedStats() = 0;
    // Feedback: leads the user through the feedback dialogs until a post went out or the user
    // cancelled; the flow's choices are kept for the whole run.
    virtual void RunFeedbackFlow() = 0;
};
