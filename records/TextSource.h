#pragma once
// Where the statistics get their words: the resource library in the program, a table in tests
// and tools.

#include <optional>
#include <string>

class TextSource {
public:
    virtual ~TextSource() = default;
    // The text with this string id; nullopt when it cannot be loaded.
    virtual std::optional<std::string> Text(int id) const = 0;

    // The text as the program's 260-byte text buffers hold it: cut to 259 bytes (never inside a
    // UTF-8 character), "" when it cannot be loaded.
    std::string Load(int id) const;
};
