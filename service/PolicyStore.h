#pragma once
// The protection policy as the window stored it, read afresh at each use. Root only reads the
// settings store; every value passes the range check of PolicyOf.

#include "service/ProtectionPolicy.h"

namespace service {

ProtectionPolicy ReadProtectionPolicy();

}  // namespace service
