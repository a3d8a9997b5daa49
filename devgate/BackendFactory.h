#pragma once
// Chooses the backend the settings name: "sim" or "nut", when unset the default of BackendName().

#include <memory>

#include "devgate/Backend.h"

namespace devgate {

// Null with error set when the named backend is unknown or its settings name no UPS.
std::unique_ptr<Backend> MakeBackend(ErrCode* error);

}  // namespace devgate
