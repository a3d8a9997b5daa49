#pragma once
// The service's own hive: the values the window reads but never writes, in a file only root may
// change. Machine reads see it before the machine hive, so a value here wins; a value removed
// here lets the machine hive's show again. Written only when a value changes, so that the
// window's reads at every tick rarely meet the write lock.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RegistryStore.h"
#include "service/OutsideValues.h"

namespace service {

class ServiceHive {
public:
    explicit ServiceHive(std::string path = platform::RegistryStore::ServiceStorePath());

    // Brings each value to the given one (nullopt removes it). The file is touched only for
    // values that differ from those of the last successful call. False when the store refused;
    // the next call tries again.
    bool Publish(const std::vector<OutsideValue>& values);

    const std::string& LastError() const { return m_store.LastError(); }

private:
    using Name = std::pair<std::string, std::string>;  // key, value name

    platform::RegistryStore m_store;
    std::map<Name, std::optional<platform::RegValue>> m_published;
};

}  // namespace service
