/*
 * Checks a value against its variable's definition and finds definitions by name. Accepts rules
 * out line breaks first, then judges by kind, with IsChoice walking the "|"-separated list for
 * flags and choices alike.
 */
#include "devgate/VariableDef.h"

#include "devgate/NutValue.h"

namespace devgate {

namespace {

// NUT's status flags are matched exactly; the words of a choice in any case.
bool IsChoice(std::string_view choices, std::string_view word, bool exact) {
    // For "Failed" in "passed|failed" the first bar is at 6, "passed" differs, 7 characters go and
    // "failed" matches unless exact. Comparing before the test for a missing bar lets the last
    // choice be tried too.
    while (true) {
        const auto bar = choices.find('|');
        const auto choice = choices.substr(0, bar);
        if (exact ? choice == word : EqualsIgnoringCase(choice, word)) return true;
        if (bar == std::string_view::npos) return false;
        choices.remove_prefix(bar + 1);
    }
}

std::string Listed(std::string_view choices) {
    std::string text(choices);
    for (char& c : text) {
        if (c == '|') c = ' ';
    }
    return text;
}

}  // namespace

bool Accepts(const VariableDef& def, std::string_view value, std::string* why) {
    if (value.find_first_of("\r\n") != std::string_view::npos) {
        *why = "a value must be one line";
        return false;
    }
    switch (def.kind) {
        case ValueKind::Number:
            if (ParseNumber(value)) return true;
            *why = std::string(def.name) + " takes a number, not \"" + std::string(value) + "\"";
            return false;
        case ValueKind::Flags: {
            std::size_t pos = 0;
            while ((pos = value.find_first_not_of(" \t", pos)) != std::string_view::npos) {
                // The last flag has no blank after it, so npos becomes the size and the next
                // search ends the loop. "OL  LB" yields 0 to 2, then 4 to 6; a value of blanks
                // alone passes.
                const auto end = std::min(value.find_first_of(" \t", pos), value.size());
                const auto flag = value.substr(pos, end - pos);
                if (!IsChoice(def.choices, flag, true)) {
                    *why = "unknown flag \"" + std::string(flag) + "\" for " + def.name +
                           " (flags: " + Listed(def.choices) + ")";
                    return false;
                }
                pos = end;
            }
            return true;
        }
        case ValueKind::Choice:
            if (IsChoice(def.choices, value, false)) return true;
            *why = std::string(def.name) + " takes one of: " + Listed(def.choices);
            return false;
        case ValueKind::Text:
            return true;
    }
    return false;
}

const VariableDef* FindDef(std::span<const VariableDef> defs, std::string_view name) {
    for (const auto& def : defs) {
        // The first match wins; the pointer leads into the caller's array and lasts no longer than
        // that.
        if (name == def.name) return &def;
    }
    return nullptr;
}

}  // namespace devgate
