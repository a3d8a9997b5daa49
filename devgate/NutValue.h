#pragma once
// Reading and writing the text values of NUT variables.

#include <optional>
#include <string>
#include <string_view>

namespace devgate {

// Without the blanks (spaces, tabs, line ends) around it.
std::string_view Trim(std::string_view text);
// The whole text as a finite number (surrounding blanks allowed); anything else is no number.
std::optional<double> ParseNumber(std::string_view text);
// Whole numbers without a fraction, others with up to six significant decimals.
std::string FormatNumber(double value);
// Whether the blank-separated flag list (the form of ups.status) holds the flag.
bool HasFlag(std::string_view flags, std::string_view flag);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace devgate
