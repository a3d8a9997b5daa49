#pragma once
// Everything one look at the UPS and the service gives the notifications to decide on.

#include <cstdint>

#include "devgate/Devgate.h"
#include "tray/ServiceState.h"

namespace tray {

struct Observation {
    bool present = false;      // a UPS answers
    CUPSData data;             // its values; all absent without a UPS
    std::uint32_t events = 0;  // devgate's event bits raised since the previous poll
    ServiceState service;
    std::int64_t now = 0;  // unix seconds, UTC
};

}  // namespace tray
