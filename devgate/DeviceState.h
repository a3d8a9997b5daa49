#pragma once
// What a backend knows of the UPS at one moment: whether it is linked, and its variables by their
// NUT names (ups.status, battery.charge, ...), values as the device gave them.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace devgate {

enum class LinkState {
    Absent,       // no UPS: never seen, unplugged or removed
    Unreachable,  // a UPS may be there, but it cannot be read
    Linked,
};

using Variables = std::map<std::string, std::string, std::less<>>;

struct DeviceState {
    bool IsLinked() const { return link == LinkState::Linked; }
    const std::string* Find(std::string_view name) const {
        auto it = variables.find(name);
        return it == variables.end() ? nullptr : &it->second;
    }

    LinkState link = LinkState::Absent;
    Variables variables;
    // Changes whenever link or variables change, so that observers can skip unchanged states.
    unsigned revision = 0;
    // False until a backend that asks the device from afar has its first answer; such a state
    // is no starting point for events.
    bool known = true;
};

}  // namespace devgate
