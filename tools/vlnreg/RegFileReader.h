#pragma once
// Reads a .reg file ("Windows Registry Editor Version 5.00" or "REGEDIT4") into the list of
// changes it asks for, without touching any store: a file with any fault is refused whole.

#include <string>
#include <vector>

#include "platform/RegistryStore.h"
#include "tools/vlnreg/RegKeyName.h"

struct RegFileChange {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = Kind::CreateKey;
    RegKeyName key;
    std::string name;  // for values; "" is the default value
    platform::RegValue value;
    int line = 0;
};

class RegFileReader {
public:
    // bytes: the file as stored (UTF-8 with or without BOM, or UTF-16 with BOM).
    // On failure *error says where and why ("line 7: ...").
    static bool Parse(const std::string& bytes, std::vector<RegFileChange>* changes,
                      std::string* error);
};
