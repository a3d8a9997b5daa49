#pragma once
// How the library reaches a UPS. A backend only keeps the device's variables current and carries
// out writes in NUT terms; the mapping to data items, snapshot members and events lies above it
// (Device), the same for every backend.

#include <chrono>
#include <string>
#include <vector>

#include "devgate/Devgate.h"
#include "devgate/DeviceState.h"

namespace devgate {

class Backend {
public:
    virtual ~Backend() = default;

    // The device as it is now; cheap to call at every library call. The reference stays valid
    // until the next call on the backend.
    virtual const DeviceState& Refresh() = 0;
    // The states the device passed through before the one the last Refresh gave, oldest first,
    // for a backend whose device changes between calls; each is handed out once.
    virtual std::vector<DeviceState> TakePassedStates() { return {}; }
    virtual ErrCode SetVariable(const std::string& name, const std::string& value) = 0;
    virtual ErrCode RunCommand(const std::string& command) = 0;
    // For a backend that carries writes out later: waits at most `limit` until every write and
    // command handed over so far was sent (or given up, the UPS being out of reach). False when
    // the time ran out. Others have carried them out already.
    virtual bool WaitForWrites(std::chrono::milliseconds /*limit*/) { return true; }
};

}  // namespace devgate
