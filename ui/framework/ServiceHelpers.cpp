/*
 * Answers from the platform layer whether a service runs or hibernation is allowed, keeping
 * service answers in the thread's innermost OneServiceLookPerPoll, if there is one.
 */
#include "ui/framework/ServiceHelpers.h"

#include "platform/PowerInfo.h"
#include "platform/ServiceManager.h"

namespace {

thread_local OneServiceLookPerPoll* t_currentPoll = nullptr;

}  // namespace

OneServiceLookPerPoll::OneServiceLookPerPoll() : m_outer(t_currentPoll) { t_currentPoll = this; }

// Looks must end in reverse order of their making, or t_currentPoll would point to a dead one.
OneServiceLookPerPoll::~OneServiceLookPerPoll() { t_currentPoll = m_outer; }

bool IsUpsServiceRunning(const char* serviceName) {
    OneServiceLookPerPoll* poll = t_currentPoll;
    if (!poll) return platform::ServiceManager::Get().IsRunning(serviceName);
    // The false is only a placeholder: firstLook, not the value, tells whether the service was
    // asked, so a stopped service is not asked again.
    const auto [answer, firstLook] = poll->m_running.try_emplace(serviceName, false);
    if (firstLook) answer->second = platform::ServiceManager::Get().IsRunning(serviceName);
    return answer->second;
}

bool IsHibernationAllowed() { return platform::PowerInfo::Get().IsHibernationAllowed(); }
