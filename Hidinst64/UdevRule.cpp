/*
 * Decides whether one line may go into the rules file, refusing whatever is not expressly allowed.
 * RuleRefusal screens the raw line, then alternates between ReadTerm, which cuts out one term and
 * moves the shared position past it, and TermRefusal, which judges that term alone; the vendor
 * match is noted along the way and demanded at the end. An empty optional means a syntax failure
 * from ReadTerm but acceptance from the two refusal functions.
 */
#include "Hidinst64/UdevRule.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

// Comparisons are judged by name, so ENV{x} passes as ENV; assignments are judged by key, so
// MODE{x} does not pass as MODE.
struct Term {
    std::string key;    // "ATTRS{idVendor}", "MODE"
    std::string name;   // the key without its {argument}: "ATTRS", "MODE"
    std::string op;     // "==", "!=", "=", "+=", "-=", ":="
    std::string value;  // between the quotes
};

// Device properties a rule may compare; comparing runs nothing and changes nothing. (PROGRAM and
// IMPORT are left out: comparing them runs a program.)
constexpr std::array<std::string_view, 13> kMatchKeys = {
    "ACTION",  "DEVPATH", "KERNEL", "KERNELS", "SUBSYSTEM", "SUBSYSTEMS", "DRIVER",
    "DRIVERS", "ATTR",    "ATTRS",  "ENV",     "TAG",       "TAGS"};

constexpr unsigned kWidestMode = 0660;

bool IsKeyChar(char c) { return std::isupper(static_cast<unsigned char>(c)) || c == '_'; }

// One term at text[pos], which is moved past it; nullopt when the text is no term.
std::optional<Term> ReadTerm(std::string_view text, std::size_t& pos) {
    Term term;
    const std::size_t start = pos;
    while (pos < text.size() && IsKeyChar(text[pos])) ++pos;
    term.name = std::string(text.substr(start, pos - start));
    if (term.name.empty()) return std::nullopt;
    if (pos < text.size() && text[pos] == '{') {
        const std::size_t close = text.find('}', pos);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view argument = text.substr(pos + 1, close - pos - 1);
        const bool plain =
            !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                       c == '.';
            });
        if (!plain) return std::nullopt;
        pos = close + 1;
    }
    term.key = std::string(text.substr(start, pos - start));
    // The double sign must come before the single one: otherwise the first half of == would be
    // taken as the operator and the quote test below would fail.
    for (std::string_view op : {"==", "!=", "+=", "-=", ":=", "="}) {
        if (text.substr(pos, op.size()) == op) {
            term.op = std::string(op);
            pos += op.size();
            break;
        }
    }
    if (term.op.empty() || pos >= text.size() || text[pos] != '"') return std::nullopt;
    // The value ends at the next quote, even after a backslash; TermRefusal refuses backslashes,
    // so no escaped quote gets through.
    const std::size_t close = text.find('"', pos + 1);
    if (close == std::string_view::npos) return std::nullopt;
    term.value = std::string(text.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    return term;
}

bool IsGroupName(const std::string& value) {
    return !value.empty() &&
           (std::islower(static_cast<unsigned char>(value[0])) || value[0] == '_') &&
           std::all_of(value.begin(), value.end(), [](char c) {
               return std::islower(static_cast<unsigned char>(c)) ||
                      std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '-';
           });
}

bool IsNarrowMode(const std::string& value) {
    // Four octal digits fill at most 12 bits, so mode cannot overflow.
    if (value.empty() || value.size() > 4) return false;
    unsigned mode = 0;
    for (char c : value) {
        if (c < '0' || c > '7') return false;
        mode = mode * 8 + static_cast<unsigned>(c - '0');
    }
    // Tests bits, not size: 0607 is 391, below 0660 (432), yet its last digit sets bits outside
    // the mask and it is refused; 0640 passes.
    return (mode & ~kWidestMode) == 0;
}

// Why the term is refused; nullopt when it may stand in a rule.
std::optional<std::string> TermRefusal(const Term& term) {
    // udev substitutes $ and % sequences in values: none has a place in these rules.
    if (term.value.find_first_of("$%\\") != std::string::npos) {
        return "no substitution or escape may appear in " + term.key;
    }
    if (term.op == "==" || term.op == "!=") {
        const bool known =
            std::find(kMatchKeys.begin(), kMatchKeys.end(), term.name) != kMatchKeys.end();
        if (!known) return term.key + " may not be compared";
        return std::nullopt;
    }
    if (term.key == "GROUP" && (term.op == "=" || term.op == ":=")) {
        if (!IsGroupName(term.value)) return "GROUP must name a group";
        return std::nullopt;
    }
    if (term.key == "MODE" && (term.op == "=" || term.op == ":=")) {
        if (!IsNarrowMode(term.value)) return "MODE may be at most 0660";
        return std::nullopt;
    }
    if (term.key == "TAG" && term.op == "+=" && term.value == "uaccess") return std::nullopt;
    // Anything not accepted above ends here, so RUN+= or ATTR{x}= is refused without being listed.
    return term.key + term.op + " may not be assigned";
}

}  // namespace

std::optional<std::string> RuleRefusal(const std::string& rule) {
    // The length 3 keeps the NUL in the set. A line break inside a rule would put a second,
    // unjudged line into the rules file.
    if (rule.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
        return "a rule is one line";
    }
    // A line ending in a backslash goes on in the next line of the rules file.
    if (!rule.empty() && rule.back() == '\\') return "a rule may not go on in the next line";
    if (rule.starts_with("#")) return std::nullopt;

    std::string_view text(rule);
    std::size_t pos = 0;
    bool matchesVendor = false;
    for (;;) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        // Tested after the blanks, so a trailing comma is accepted, while an empty rule leaves the
        // loop at once and fails the vendor test.
        if (pos == text.size()) break;
        const auto term = ReadTerm(text, pos);
        if (!term) return "not a rule of the form KEY==\"value\", ...";
        if (auto refusal = TermRefusal(*term)) return refusal;
        // Stays true once set, so the vendor term may stand anywhere in the rule; a != comparison
        // does not count.
        matchesVendor = matchesVendor || (term->key == "ATTRS{idVendor}" && term->op == "==" &&
                                          term->value == "fe31");
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
        if (pos < text.size() && text[pos] != ',') return "terms must be separated by commas";
        // Steps over one comma; a second in a row makes ReadTerm fail on an empty name.
        if (pos < text.size()) ++pos;
    }
    if (!matchesVendor) return "the rule must match ATTRS{idVendor}==\"fe31\"";
    return std::nullopt;
}
