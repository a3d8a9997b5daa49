#pragma once
// Writes keys and values in the .reg text form that RegFileReader reads back to the same bytes.

#include <string>

#include "platform/RegistryStore.h"
#include "tools/vlnreg/RegKeyName.h"

class RegFileWriter {
public:
    RegFileWriter();
    void Key(const RegKeyName& key);
    void Value(const platform::RegNamedValue& value);
    // The file's text; like registry editors, it ends with an empty line.
    std::string Text() const { return m_text + "\n"; }

private:
    void HexValue(const std::string& prefix, const std::vector<std::uint8_t>& bytes);

    std::string m_text;
};
