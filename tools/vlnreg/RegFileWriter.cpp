/*
 * Builds the text of a .reg file in one growing string that starts with the header. A value
 * belongs to the key written last, so Key must be called before the values of that key. Value
 * takes the readable form where it keeps the exact bytes and a hex list otherwise.
 */
#include "tools/vlnreg/RegFileWriter.h"

#include <algorithm>
#include <cstdio>

using platform::RegType;

namespace {

// Lines of hex bytes wrap before this width, as registry editors wrap them.
constexpr std::size_t kLineWidth = 78;

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// A string value can be written as text only when reading the text back gives the same bytes:
// exactly one NUL, at the end, and no line breaks.
bool IsPlainText(const std::vector<std::uint8_t>& data) {
    // The empty test comes first, since back() and end() - 1 need a byte.
    return !data.empty() && data.back() == 0 &&
           std::none_of(data.begin(), data.end() - 1,
                        [](std::uint8_t b) { return b == 0 || b == '\n' || b == '\r'; });
}

}  // namespace

RegFileWriter::RegFileWriter() : m_text("Windows Registry Editor Version 5.00\n") {}

void RegFileWriter::Key(const RegKeyName& key) { m_text += "\n[" + key.Display() + "]\n"; }

void RegFileWriter::Value(const platform::RegNamedValue& named) {
    const std::string prefix = (named.name.empty() ? "@" : Quoted(named.name)) + "=";
    const auto& data = named.value.data;
    const auto type = named.value.type;
    if (type == RegType::Sz && IsPlainText(data)) {
        m_text += prefix + Quoted(std::string(data.begin(), data.end() - 1)) + "\n";
    } else if (type == RegType::Dword && data.size() == 4) {
        char text[16];
        // The low byte is stored first but printed last: 0A 00 00 00 becomes dword:0000000a.
        std::snprintf(text, sizeof(text), "dword:%02x%02x%02x%02x", data[3], data[2], data[1],
                      data[0]);
        m_text += prefix + text + "\n";
    } else if (type == RegType::Binary) {
        HexValue(prefix + "hex:", data);
    } else {
        char kind[24];
        // Also takes strings that are not plain text and DWORDs of another size, keeping their
        // type as a number.
        std::snprintf(kind, sizeof(kind), "hex(%x):", static_cast<unsigned>(type));
        HexValue(prefix + kind, data);
    }
}

void RegFileWriter::HexValue(const std::string& prefix, const std::vector<std::uint8_t>& bytes) {
    std::string line = prefix;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char item[4];
        std::snprintf(item, sizeof(item), i + 1 < bytes.size() ? "%02x," : "%02x", bytes[i]);
        // Leaves one column for the backslash. A line holding just its two blanks is not broken
        // again.
        if (line.size() + 3 > kLineWidth - 1 && line.size() > 2) {
            m_text += line + "\\\n";
            line = "  ";
        }
        line += item;
    }
    m_text += line + "\n";
}
