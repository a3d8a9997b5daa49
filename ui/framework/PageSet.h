#pragma once
// The fourteen pages the user moves between, one in front at a time, and the switch between them:
// ShowPage, the reaction to link events of a poll, and the check for unsaved changes.

#include <QPointer>
#include <array>
#include <cstdint>

#include "core/PollCycle.h"

class CEvents;
class CVelunderView;
class PageWindow;
class SettingsWriter;
class UsageRecorder;

// Page indexes, in slot order.
enum PageIndex : int {
    PageStart = 0,
    PagePerformance = 1,
    PageStatus = 2,
    PageTest = 3,
    PageAlarm = 4,
    PageRuntime = 5,
    PageSensitivity = 6,
    PageVoltage = 7,
    PageOutlet = 8,
    PageFaq = 9,
    PageTechData = 10,
    PageSupport = 11,
    PageAbout = 12,
    PageOptions = 13,
};

// The window id of the page in front; the page of slot n is created with kFirstPaneId + n.
constexpr int kFirstPaneId = 0xE900;

class PageSet {
public:
    // The pages live in that window; each switch to a page with a screen number is recorded;
    // edits applied on the way out reach the stores through writer.
    PageSet(PageWindow& window, UsageRecorder& usage, SettingsWriter& writer);

    // Brings the page of that index to the front, after the unsaved-changes check when check is
    // set and a UPS is present. Returns the page that was in front (nullptr without one).
    CVelunderView* ShowPage(int index, bool check);
    // Link events of a poll: back to the previous page when the UPS comes, to the about page when
    // it goes.
    void ReactToEvents(const CEvents& events);
    // Offers to apply or revert the edits of every page that has some. 1 lets the caller go on;
    // applied edits are first written, while the window goes on ticking: edits that could not
    // be written keep the user where they are.
    int ChangeCheck();

    // The page of a slot, given its controls first if it has none yet (and then brought up to
    // the last poll); nullptr for an empty slot.
    CVelunderView* Page(int slot);
    // The page a poll updates in a slot: one that has its controls, or one that follows every
    // poll (made now if need be); nullptr for the others, which catch up when they are made.
    CVelunderView* PolledPage(int slot);
    // Whether the page of a slot has made its controls.
    bool HasControls(int slot) const {
        return slot >= 0 && slot < kPageSlotCount && m_hasControls[static_cast<size_t>(slot)];
    }
    // A page comes into its slot without its controls: it makes them at its first use. Most
    // pages of a run are never shown, and their controls are most of the window's memory.
    void SetPage(int slot, CVelunderView* page);
    int CurrentPage() const { return m_current; }
    int PreviousPage() const { return m_previous; }
    void SetCurrentAndPrevious(int page) { m_current = m_previous = page; }

private:
    void RecordVisit(int index);

    PageWindow& m_window;
    UsageRecorder& m_usage;
    SettingsWriter& m_writer;
    std::array<QPointer<CVelunderView>, kPageSlotCount> m_slots;
    std::array<bool, kPageSlotCount> m_hasControls{};
    int m_current = 0;
    int m_previous = 0;
};
