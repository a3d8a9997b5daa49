#pragma once
// A UPS run by NUT: what the process's shared worker keeps, taken without waiting on the network;
// writes and commands are handed to the worker and succeed at once, as far as the caller knows
// (a caller for whom the moment matters waits with WaitForWrites).

#include <memory>
#include <vector>

#include "devgate/Backend.h"
#include "devgate/NutWorker.h"

namespace devgate {

class NutBackend : public Backend {
public:
    explicit NutBackend(std::shared_ptr<NutWorker> worker);

    const DeviceState& Refresh() override;
    std::vector<DeviceState> TakePassedStates() override;
    ErrCode SetVariable(const std::string& name, const std::string& value) override;
    ErrCode RunCommand(const std::string& command) override;
    bool WaitForWrites(std::chrono::milliseconds limit) override;

private:
    std::shared_ptr<NutWorker> m_worker;
    unsigned m_seen = 0;
    std::vector<DeviceState> m_passed;
    DeviceState m_state;
};

}  // namespace devgate
