/*
 * Forwards two yes-or-no questions to the platform layer's shared objects and returns their
 * answers unchanged.
 */
#include "ui/framework/ServiceHelpers.h"

#include "platform/PowerInfo.h"
#include "platform/ServiceManager.h"

bool IsUpsServiceRunning(const char* serviceName) {
    return platform::ServiceManager::Get().IsRunning(serviceName);
}

bool IsHibernationAllowed() { return platform::PowerInfo::Get().IsHibernationAllowed(); }
