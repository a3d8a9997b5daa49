/*
 * Narrows the writes in two steps: first against m_published, without opening the store, then
 * within one transaction against what the store holds. m_published follows only once the
 * transaction succeeded, so after a refusal the same values still count as changed and the next
 * call tries them again.
 */
#include "service/ServiceHive.h"

namespace service {

using platform::RegResult;
using platform::RegTransaction;
using platform::RegValue;

ServiceHive::ServiceHive(std::string path)
    : m_store(platform::RegHive::LocalMachine, std::move(path)) {}

bool ServiceHive::Publish(const std::vector<OutsideValue>& values) {
    std::vector<const OutsideValue*> changed;
    for (const OutsideValue& value : values) {
        const auto known = m_published.find({value.key, value.name});
        // A name not published before counts as changed even with nullopt, so that a value an
        // earlier run left is removed.
        if (known == m_published.end() || known->second != value.value) changed.push_back(&value);
    }
    if (changed.empty()) return true;

    // What the file holds decides, not only what this run wrote: a value left by an earlier run
    // stays untouched when it is right already.
    const RegResult result = m_store.Transact([&](RegTransaction& t) {
        for (const OutsideValue* value : changed) {
            RegValue stored;
            const bool present = t.GetValue(value->key, value->name, &stored) == RegResult::Ok;
            if (value->value && (!present || stored != *value->value)) {
                if (t.SetValue(value->key, value->name, *value->value) != RegResult::Ok) {
                    return false;
                }
            } else if (!value->value && present &&
                       t.DeleteValue(value->key, value->name) != RegResult::Ok) {
                return false;
            }
        }
        return true;
    });
    if (result != RegResult::Ok) return false;
    // Names the caller left out keep their entry here and their value in the store.
    for (const OutsideValue* value : changed) m_published[{value->key, value->name}] = value->value;
    return true;
}

}  // namespace service
