#pragma once
// Key paths and value names as the registry compares them: backslash-separated components,
// case-insensitive for ASCII letters only (a key named in any case in a .reg file or a vlnreg
// command is the same key), case kept.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class RegKeyPath {
public:
    // Splits a key path into its components, dropping empty ones (so leading, trailing and
    // repeated backslashes do not matter). nullopt when a component is longer than the
    // registry allows or holds a NUL. An empty result is the hive's root.
    static std::optional<std::vector<std::string>> Split(const std::string& key);

    static std::string Join(const std::vector<std::string>& components);

    // The form used for comparisons: ASCII letters lower-cased, every other byte as it is.
    static std::string Fold(const std::string& text);

    // Value names may hold backslashes; only NULs and excessive length are refused.
    static bool IsValidValueName(const std::string& name);

    static constexpr std::size_t kMaxComponentLength = 255;
    static constexpr std::size_t kMaxValueNameLength = 16383;
};

}  // namespace platform
