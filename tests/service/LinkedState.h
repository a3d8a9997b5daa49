#pragma once
// A reading of a UPS that answers, with the variables given: what the service's decisions start
// from in the tests that drive them without a backend.

#include <utility>

#include "devgate/DeviceState.h"

namespace servicetest {

inline devgate::DeviceState Linked(devgate::Variables variables) {
    devgate::DeviceState state;
    state.link = devgate::LinkState::Linked;
    state.variables = std::move(variables);
    return state;
}

}  // namespace servicetest
