#pragma once
// Chooses the backend named by DEVGATE_BACKEND: "sim" (also when unset) or "nut".

#include <memory>

#include "devgate/Backend.h"

namespace devgate {

// Null with error set when the named backend is unknown or not available in this build.
std::unique_ptr<Backend> MakeBackend(ErrCode* error);

}  // namespace devgate
