#pragma once
// The values the window reads but never writes, as the service learns them from the UPS (NUT's
// variable names, which the simulated UPS's device file uses as well). They go into the service's
// own hive, which machine reads see before the machine hive.

#include <optional>
#include <string>
#include <vector>

#include "devgate/DeviceState.h"
#include "platform/RegistryStore.h"

namespace service {

struct OutsideValue {
    const char* key;
    const char* name;
    // nullopt: the UPS does not tell, and the machine hive's value (if any) stands.
    std::optional<platform::RegValue> value;
};

// Every value the UPS's variables give, in a fixed order.
std::vector<OutsideValue> OutsideValuesOf(const devgate::DeviceState& state);

// A NUT date (YYYY/MM/DD, YYYY-MM-DD, MM/DD/YY or MM/DD/YYYY) as the DOS date the window shows
// (year - 1980 in bits 9-15, month in 5-8, day in 0-4).
std::optional<std::uint32_t> FatDateOf(const std::string& nutDate);

}  // namespace service
