#pragma once
// What values a device variable may take, so that tools can refuse a bad value before it reaches
// the device file.

#include <span>
#include <string>
#include <string_view>

namespace devgate {

enum class ValueKind {
    Number,  // a finite decimal number
    Flags,   // blank-separated status flags out of the choices
    Choice,  // one of the choices, case ignored
    Text,    // any single-line text
};

struct VariableDef {
    const char* name;
    ValueKind kind;
    const char* choices;  // "|"-separated for Flags and Choice, else nullptr
    const char* meaning;
};

// Whether value suits the variable's definition; when not, why says so in one line.
bool Accepts(const VariableDef& def, std::string_view value, std::string* why);
const VariableDef* FindDef(std::span<const VariableDef> defs, std::string_view name);

}  // namespace devgate
