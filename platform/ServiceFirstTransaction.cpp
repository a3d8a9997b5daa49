/*
 * Answers reads from two transactions, the service's first and the machine's as fallback, and
 * passes changes to the machine's alone. A single value is settled by the first side that returns
 * Ok, while the two listings query both sides and join them in Merge by folded name. Nothing is
 * cached here and both transactions are held by reference, so they must outlive this object.
 */
#include "platform/ServiceFirstTransaction.h"

#include <algorithm>

#include "platform/RegKeyPath.h"

namespace platform {

namespace {

// Adds the service hive's entries to the machine hive's, the service's winning on equal names.
template <typename Entry, typename NameOf>
RegResult Merge(RegResult machine, std::vector<Entry>* out, RegResult service,
                std::vector<Entry> first, NameOf nameOf) {
    // Any service result but Ok, not just a missing key, leaves the machine's list and result as
    // they are.
    if (service != RegResult::Ok) return machine;
    // The service alone may have the key: what a failed machine listing left in out is dropped.
    if (machine != RegResult::Ok) out->clear();
    for (Entry& entry : first) {
        const std::string fold = RegKeyPath::Fold(nameOf(entry));
        const auto same = std::find_if(out->begin(), out->end(), [&](const Entry& other) {
            return RegKeyPath::Fold(nameOf(other)) == fold;
        });
        // The machine's position stays, the service's spelling and content win: machine {A, B}
        // with service {b, C} gives {A, b, C} if B and b fold alike.
        if (same != out->end()) {
            *same = std::move(entry);
        } else {
            out->push_back(std::move(entry));
        }
    }
    return RegResult::Ok;
}

}  // namespace

bool ServiceFirstTransaction::KeyExists(const std::string& key) {
    return m_service.KeyExists(key) || m_machine.KeyExists(key);
}

RegResult ServiceFirstTransaction::CreateKey(const std::string& key, bool* created) {
    return m_machine.CreateKey(key, created);
}

RegResult ServiceFirstTransaction::GetValue(const std::string& key, const std::string& name,
                                            RegValue* out) {
    const RegResult service = m_service.GetValue(key, name, out);
    return service == RegResult::Ok ? service : m_machine.GetValue(key, name, out);
}

RegResult ServiceFirstTransaction::SetValue(const std::string& key, const std::string& name,
                                            const RegValue& value) {
    // While the service hive holds this name, GetValue goes on returning that value, whatever is
    // written here.
    return m_machine.SetValue(key, name, value);
}

RegResult ServiceFirstTransaction::DeleteValue(const std::string& key, const std::string& name) {
    return m_machine.DeleteValue(key, name);
}

RegResult ServiceFirstTransaction::DeleteKey(const std::string& key) {
    return m_machine.DeleteKey(key);
}

RegResult ServiceFirstTransaction::ListValues(const std::string& key,
                                              std::vector<RegNamedValue>* out) {
    std::vector<RegNamedValue> first;
    const RegResult service = m_service.ListValues(key, &first);
    return Merge(m_machine.ListValues(key, out), out, service, std::move(first),
                 [](const RegNamedValue& value) -> const std::string& { return value.name; });
}

RegResult ServiceFirstTransaction::ListSubkeys(const std::string& key,
                                               std::vector<std::string>* out) {
    std::vector<std::string> first;
    const RegResult service = m_service.ListSubkeys(key, &first);
    return Merge(m_machine.ListSubkeys(key, out), out, service, std::move(first),
                 [](const std::string& name) -> const std::string& { return name; });
}

}  // namespace platform
