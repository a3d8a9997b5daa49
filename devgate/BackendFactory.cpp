/*
 * Picks a backend by name: the simulator is set up from the environment, while the NUT one needs
 * settings that name a UPS, and error is written only when null is returned.
 */
#include "devgate/BackendFactory.h"

#include "devgate/NutBackend.h"
#include "devgate/NutSettings.h"
#include "devgate/SimBackend.h"

namespace devgate {

std::unique_ptr<Backend> MakeBackend(ErrCode* error) {
    const std::string name = BackendName();
    if (name == "sim") return std::make_unique<SimBackend>(SimConfig::FromEnvironment());
    if (name == "nut") {
        const auto settings = NutSettingsFromEnvironment();
        if (settings) return std::make_unique<NutBackend>(NutWorker::Shared(*settings));
        *error = RESULT_BAD_ARGUMENT;
        return nullptr;
    }
    *error = RESULT_NOT_SUPPORTED;
    return nullptr;
}

}  // namespace devgate
