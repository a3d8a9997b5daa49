#pragma once
// The 3-second poll of the UPS: fetches the triggered events and a fresh snapshot, folds settings
// and device capabilities into the status word and hands all of it to the page set. The main
// window owns one PollCycle and calls OnTimer from its UI-thread timer.

#include <array>
#include <cstdint>
#include <vector>

#include "core/StoreWriter.h"
#include "devgate/Devgate.h"

constexpr int kPollTimerId = 1001;
constexpr int kPollPeriodMs = 3000;
constexpr int kPageSlotCount = 14;

// A page that follows the UPS.
class UpsPage {
public:
    virtual ~UpsPage() = default;
    virtual void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                             std::uint32_t statusWord) = 0;
};

// What the poll needs from the window that drives it.
class PollHost {
public:
    virtual ~PollHost() = default;
    // Ends the program once control returns to the message loop; the tick itself goes on.
    virtual void PostQuit(int exitCode) = 0;
    // Lets the page framework switch pages on link events before the pages are updated.
    virtual void ReactToEvents(CEvents& events) = 0;
    // The page in a slot of the page set, or nullptr for an empty slot.
    virtual UpsPage* PageInSlot(int slot) = 0;
    // Queues changes for the machine store on the writer the settings pages use: the tick never
    // waits for a store another program holds, and the changes keep their order with the
    // user's. done runs on the poll's thread with the answer, unless the poll has gone.
    virtual void WriteSettings(std::vector<StoreWriter::Change> changes,
                               StoreWriter::Done done) = 0;
};

class PollCycle {
public:
    explicit PollCycle(PollHost& host);

    // Connects to the UPS and takes the first snapshot; results are not examined.
    void Start();
    // Runs one timer message. Returns true when the events of the last poll call for the whole
    // window to be redrawn.
    bool OnTimer(int timerId);

    CEventGenerator& Generator() { return m_generator; }
    CEvents& Events() { return m_events; }
    CUPSData* Snapshot() const { return m_snapshot; }
    std::uint32_t StatusWord() const { return m_previousStatusWord; }
    // Whether a poll has given the pages a snapshot and a status word; true from the first poll's
    // updates on.
    bool HasPolled() const { return m_polled; }

private:
    void Tick();
    void RestoreRuntimeLimitWhenLongRuntimeEnds(std::uint32_t newWord);

    PollHost& m_host;
    CEvents m_events;
    CEventGenerator m_generator;
    CUPSData* m_snapshot = nullptr;
    std::uint32_t m_previousStatusWord = 0;
    bool m_polled = false;
    bool m_runtimeLimitToRestore = false;  // the long runtime ended; the default is not yet read
};

// Whether any event that changes what the window shows is among these.
bool NeedsRedraw(const CEvents& events);
