/*
 * Generator calls pass through to the one Device that InitUPS builds; until that succeeds they
 * report RESULT_NOT_INITIALISED, or false for presence.
 */
#include "devgate/Devgate.h"

#include "devgate/BackendFactory.h"
#include "devgate/Device.h"
#include "devgate/PollLook.h"

// Defined here, where Device is a complete type, because unique_ptr must be able to delete it.
CEventGenerator::CEventGenerator() = default;
CEventGenerator::~CEventGenerator() = default;

ErrCode CEventGenerator::InitUPS() {
    ErrCode error = RESULT_UNSET;
    auto backend = devgate::MakeBackend(&error);
    if (!backend) return error;
    // Reached only with a backend in hand, so a failed repeat call keeps the earlier device.
    m_device = std::make_unique<devgate::Device>(std::move(backend));
    return RESULT_OK;
}

bool CEventGenerator::IsDevicePresent() { return m_device && m_device->IsPresent(); }

ErrCode CEventGenerator::GetUPSEvents(CEvents& events) {
    if (!m_device) return RESULT_NOT_INITIALISED;
    // Replaces the caller's bits, so handle them before the next call.
    events.Set(m_device->TakeEvents());
    return RESULT_OK;
}

ErrCode CEventGenerator::GetSnapshotHandle(CUPSData** snapshot) {
    if (!snapshot) return RESULT_BAD_ARGUMENT;
    // Before InitUPS there is no snapshot to hand out; the caller's pointer stays as it was.
    if (!m_device) return RESULT_NOT_INITIALISED;
    // Refills the same member, so pointers handed out earlier show the new values too.
    m_device->FillSnapshot(m_snapshot);
    *snapshot = &m_snapshot;
    return RESULT_OK;
}

ErrCode CEventGenerator::GetDataItem(DataItemKey key, double* value) {
    return m_device ? m_device->Read(key, value) : RESULT_NOT_INITIALISED;
}

ErrCode CEventGenerator::SetDataItem(DataItemKey key, std::int32_t value) {
    return m_device ? m_device->Write(key, value) : RESULT_NOT_INITIALISED;
}

CPollLook::CPollLook() : m_outer(devgate::BeginPollLook()) {}

// Hands back what BeginPollLook returned, so each nested look ends with its own value.
CPollLook::~CPollLook() { devgate::EndPollLook(m_outer); }
