#pragma once
// Private to RegistryStore: one read of the machine hive as every program sees it, with the UPS
// service's own hive in front. The service keeps the values it learns from the UPS in a file only
// it may write; a value found there wins over the machine hive's, anything else is the machine
// hive's. Changes go to the machine hive alone.

#include "platform/RegistryStore.h"

namespace platform {

class ServiceFirstTransaction : public RegTransaction {
public:
    ServiceFirstTransaction(RegTransaction& service, RegTransaction& machine)
        : m_service(service), m_machine(machine) {}

    bool KeyExists(const std::string& key) override;
    RegResult CreateKey(const std::string& key, bool* created) override;
    RegResult GetValue(const std::string& key, const std::string& name, RegValue* out) override;
    RegResult SetValue(const std::string& key, const std::string& name,
                       const RegValue& value) override;
    RegResult DeleteValue(const std::string& key, const std::string& name) override;
    RegResult DeleteKey(const std::string& key) override;
    RegResult ListValues(const std::string& key, std::vector<RegNamedValue>* out) override;
    RegResult ListSubkeys(const std::string& key, std::vector<std::string>* out) override;

private:
    RegTransaction& m_service;
    RegTransaction& m_machine;
};

}  // namespace platform
