/*
 * Stands between the Backend interface and the shared worker. Refresh collects into the three
 * members, TakePassedStates hands over the states gathered so far and empties the list, and writes
 * go straight to the worker, so RESULT_OK tells only that a request was passed on.
 */
#include "devgate/NutBackend.h"

#include <utility>

namespace devgate {

NutBackend::NutBackend(std::shared_ptr<NutWorker> worker) : m_worker(std::move(worker)) {
    m_state.known = false;
    m_worker->Collect(&m_seen, &m_passed, &m_state);
    // A backend made after the worker started begins at what the worker knows now.
    m_passed.clear();
}

const DeviceState& NutBackend::Refresh() {
    m_worker->Collect(&m_seen, &m_passed, &m_state);
    return m_state;
}

std::vector<DeviceState> NutBackend::TakePassedStates() { return std::exchange(m_passed, {}); }

ErrCode NutBackend::SetVariable(const std::string& name, const std::string& value) {
    m_worker->SetVariable(name, value);
    return RESULT_OK;
}

ErrCode NutBackend::RunCommand(const std::string& command) {
    m_worker->RunCommand(command);
    return RESULT_OK;
}

bool NutBackend::WaitForWrites(std::chrono::milliseconds limit) {
    return m_worker->WaitForRequests(limit);
}

}  // namespace devgate
