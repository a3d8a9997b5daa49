#pragma once
// The main window: a fixed 800 x 540 window holding the pages, and the owner of the program's one
// connection to the UPS. Its timer 1001 drives the poll every 3 seconds on the UI thread; modal
// boxes run nested event loops, so ticks go on while one is open.

#include <QTimer>
#include <QWidget>

#include "core/PollCycle.h"
#include "ui/framework/PageSet.h"
#include "ui/framework/PageWindow.h"
#include "ui/framework/UiStateFile.h"

class CVelunderView;
class SettingsWriter;
class UsageRecorder;

class CMainFrame : public QWidget, public PollHost, public PageWindow {
    Q_OBJECT
public:
    // The window measures 800 x 540 with its caption and frame. The pages are laid out for the
    // client area of such a window with a 25-pixel caption and a 3-pixel fixed frame: the
    // status line lies in the footer band and the settings buttons above the power panels only
    // at that height.
    static constexpr int kWindowWidth = 800;
    static constexpr int kWindowHeight = 540;
    static constexpr int kClientWidth = kWindowWidth - 2 * 3;
    static constexpr int kClientHeight = kWindowHeight - 25 - 2 * 3;

    // Loads the resource library, connects to the UPS (first snapshot), makes the window and
    // starts the poll timer. Page switches are recorded in usage; a switch that applies a page's
    // edits waits for writer.
    CMainFrame(UsageRecorder& usage, SettingsWriter& writer);
    ~CMainFrame() override;

    // The pages of the window and the switch between them.
    PageSet& Pages() { return m_pages; }

    // PageWindow
    CVelunderView* GetActiveView() const override { return m_activeView; }
    void SetActiveView(CVelunderView* view) override;
    void RecalcLayout() override;
    bool IsDevicePresent() override;
    QWidget* QuestionOwner() override { return this; }
    void CatchUp(CVelunderView& page) override;

    // One timer message: the poll tick for timer 1001, then a redraw after events that change
    // what the window shows.
    void OnTimer(int timerId);

    CEventGenerator& Generator() { return m_poll.Generator(); }
    CEvents& Events() { return m_poll.Events(); }
    CUPSData* Snapshot() const { return m_poll.Snapshot(); }
    std::uint32_t StatusWord() const { return m_poll.StatusWord(); }
    QTimer& PollTimer() { return m_timer; }

    // PollHost
    void PostQuit(int exitCode) override;
    void ReactToEvents(CEvents& events) override;
    UpsPage* PageInSlot(int slot) override;
    void WriteSettings(std::vector<StoreWriter::Change> changes, StoreWriter::Done done) override;

signals:
    // The program is to end with this code once control is back in the message loop.
    void QuitRequested(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SettingsWriter& m_writer;
    PollCycle m_poll;
    PageSet m_pages;
    QTimer m_timer;
    CVelunderView* m_activeView = nullptr;
    UiStateFile m_stateFile;
};
