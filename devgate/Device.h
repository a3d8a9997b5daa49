#pragma once
// The UPS as the library's callers see it, over any backend: data items, the snapshot and the
// events, all through the one NUT mapping.

#include <cstdint>
#include <memory>

#include "devgate/Backend.h"
#include "devgate/Devgate.h"
#include "devgate/EventDeriver.h"

namespace devgate {

class Device {
public:
    // The state found now is the starting point of the events.
    explicit Device(std::unique_ptr<Backend> backend);

    bool IsPresent();
    std::uint32_t TakeEvents();
    void FillSnapshot(CUPSData& snapshot);
    ErrCode Read(DataItemKey key, double* value);
    ErrCode Write(DataItemKey key, std::int32_t value);

private:
    const DeviceState& Refresh();
    // Every state a write passes through is seen, so that a self-test that starts and ends between
    // two polls still ends with its event.
    ErrCode Observed(ErrCode writeResult);

    std::unique_ptr<Backend> m_backend;
    EventDeriver m_events;
    // SelfTestTrigger is a button: 1 presses it, 0 releases it and starts the test.
    bool m_selfTestArmed = false;
};

}  // namespace devgate
