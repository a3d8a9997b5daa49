/*
 * Looks texts up by id; an unlisted id gives nullopt.
 */
#include "records/TextTable.h"

std::optional<std::string> TextTable::Text(int id) const {
    const auto found = m_texts.find(id);
    if (found == m_texts.end()) return std::nullopt;
    return found->second;
}
