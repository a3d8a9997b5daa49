#pragma once
// The text of a device file in the form of NUT's dummy-ups driver: one "variable: value" per
// line, "#" starting a comment line. Edits keep comments, order and unknown lines, so a file
// written by hand stays readable after a tool changed one value.

#include <string>
#include <string_view>
#include <vector>

#include "devgate/DeviceState.h"

namespace devgate {

class DeviceFile {
public:
    static DeviceFile Parse(std::string_view text);
    std::string Text() const;

    // Later lines win over earlier ones naming the same variable.
    Variables Values() const;
    void Set(std::string_view name, std::string_view value);
    void Unset(std::string_view name);

private:
    struct Line {
        std::string text;  // as read, or as written after an edit
        std::string name;  // empty for comments, blank and unreadable lines
        std::string value;
    };
    std::vector<Line> m_lines;
};

}  // namespace devgate
