#include "devgate/BackendFactory.h"

#include <cstdlib>
#include <string_view>

#include "devgate/SimBackend.h"

namespace devgate {

std::unique_ptr<Backend> MakeBackend(ErrCode* error) {
    const char* name = std::getenv("DEVGATE_BACKEND");
    if (!name || !*name || std::string_view(name) == "sim") {
        return std::make_unique<SimBackend>(SimConfig::FromEnvironment());
    }
    *error = RESULT_NOT_SUPPORTED;
    return nullptr;
}

}  // namespace devgate
