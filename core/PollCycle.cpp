#include "core/PollCycle.h"

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "core/StatusWord.h"

namespace {

bool TerminateRequested() {
    CRegistryKey shutdown(settings::kShutdownKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t terminate = 0;
    return shutdown.ReadDword(settings::kTerminate, &terminate) && terminate != 0;
}

}  // namespace

PollCycle::PollCycle(PollHost& host) : m_host(host) {}

void PollCycle::Start() {
    m_generator.InitUPS();
    m_generator.GetSnapshotHandle(&m_snapshot);
}

bool PollCycle::OnTimer(int timerId) {
    if (timerId == kPollTimerId) Tick();
    return NeedsRedraw(m_events);
}

void PollCycle::Tick() {
    // The whole poll reads each store once: its reads share one read transaction, which ends at
    // the poll's first write and pauses for any dialog or wait the pages open.
    platform::RegistryReadSnapshot pollReads;
    if (TerminateRequested()) m_host.PostQuit(0);

    m_generator.GetUPSEvents(m_events);
    m_generator.GetSnapshotHandle(&m_snapshot);

    const std::uint32_t word = ComputeStatusWord(m_generator, m_snapshot, m_previousStatusWord);
    RestoreRuntimeLimitWhenLongRuntimeEnds(word);
    m_previousStatusWord = word;
    m_polled = true;

    m_host.ReactToEvents(m_events);
    for (int slot = 0; slot < kPageSlotCount; ++slot) {
        if (UpsPage* page = m_host.PageInSlot(slot)) {
            page->OnUpsUpdate(m_events, m_snapshot, m_generator, word);
        }
    }
}

void PollCycle::RestoreRuntimeLimitWhenLongRuntimeEnds(std::uint32_t newWord) {
    // A long-runtime UPS allows limits that a normal one cannot reach; when it goes, the limit
    // returns to the default.
    const bool longRuntimeEnded = newWord != m_previousStatusWord &&
                                  (m_previousStatusWord & StatusLongRuntimeUps) &&
                                  !(newWord & StatusLongRuntimeUps);
    if (longRuntimeEnded) m_runtimeLimitToRestore = true;
    if (!m_runtimeLimitToRestore) return;
    std::uint32_t defaultLimit = 0;
    CRegistryKey defaults(settings::kDefaultKey, HKEY_LOCAL_MACHINE, false);
    // A default the store cannot give now is not a default of 0: the limit is restored at a
    // later tick instead.
    if (!defaults.ReadDword(settings::kDefaultRuntimeRemaining, &defaultLimit) && defaults.Busy()) {
        return;
    }
    m_runtimeLimitToRestore = false;
    m_host.WriteSettings({{settings::kSettingsKey, settings::kRuntimeRemainingLimit,
                           platform::RegValue::Dword(defaultLimit)}},
                         [this](bool written) {
                             // A limit the store would not take is restored at a later tick.
                             if (!written) m_runtimeLimitToRestore = true;
                         });
}

bool NeedsRedraw(const CEvents& events) {
    // Bits the library keeps for further changes of the device: the window only redraws for them.
    static constexpr EventParam kRedrawOnlyEvents =
        0x100 | 0x1000 | 0x2000 | 0x10000 | 0x100000 | 0x200000 | 0x400000 | 0x800000 | 0x2000000;
    // A change of power source alone (EventUtilityLost, EventUtilityBack) and the UPS's alarm
    // change only the status line, which redraws itself.
    static constexpr EventParam kRedrawEvents =
        EventSettingsChanged | EventBatteryDisconnected | EventReplaceBattery2 |
        EventReplaceBattery | EventLinkMade | EventLinkMade2 | EventLinkLost | EventLinkLost2 |
        EventLowBattery | EventConditionChanged | EventShortRuntime | EventOverload |
        EventSelfTestFailed | EventSelfTestPassed | EventTrimming | EventBoosting |
        kRedrawOnlyEvents;
    return events.HasEventTriggered(kRedrawEvents);
}
