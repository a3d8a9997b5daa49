#pragma once
// How the service words its policy, its reasons and its moments in the journal, the state file
// and the status answer.

#include <string>

#include "service/ProtectionPolicy.h"
#include "service/Protector.h"

namespace service {

std::string Describe(const ProtectionPolicy& policy);
std::string Describe(ProtectReason reason, const ProtectionPolicy& policy);
// Local time as YYYY-MM-DDTHH:MM:SS.
std::string LocalTimeText(TimePoint time);

}  // namespace service
