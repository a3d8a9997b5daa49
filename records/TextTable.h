#pragma once
// A TextSource over a fixed table of texts.

#include <map>
#include <optional>
#include <string>

#include "records/TextSource.h"

class TextTable : public TextSource {
public:
    TextTable() = default;
    explicit TextTable(std::map<int, std::string> texts) : m_texts(std::move(texts)) {}
    std::optional<std::string> Text(int id) const override;

private:
    std::map<int, std::string> m_texts;
};
