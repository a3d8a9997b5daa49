#pragma once
// Turns the changes between successive device states into event bits and keeps them until they
// are taken, so that each change is reported exactly once.

#include <cstdint>
#include <optional>

#include "devgate/DeviceState.h"

namespace devgate {

class EventDeriver {
public:
    // The first state observed is the starting point and raises nothing: what the UPS already
    // is when the program starts is not news.
    void Observe(const DeviceState& state);
    // The bits raised since the last call.
    std::uint32_t Take();

    // The bits of the mapping's event rules that the step from before to after raises.
    static std::uint32_t Derive(const DeviceState& before, const DeviceState& after);

private:
    std::optional<DeviceState> m_last;
    std::uint32_t m_pending = 0;
};

}  // namespace devgate
