#pragma once
// qel-ups-service --status: what the service sees now and what it would do, for the operator.

#include <ostream>
#include <string>

#include "service/ProtectionPolicy.h"
#include "service/UpsReading.h"

namespace service {

// What a service watching this reading would do now under the policy.
std::string WouldDo(const UpsReading& reading, const ProtectionPolicy& policy);

// Prints the report; 0, or 1 when the UPS cannot be reached through the configured backend.
int PrintStatus(const std::string& pidFile, std::ostream& out);

}  // namespace service
