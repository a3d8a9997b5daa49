/*
 * Turns the bytes of a .reg file into an ordered list of changes: the bytes are decoded to UTF-8,
 * split into lines, and walked once by Reader. A key line sets the key that later value lines
 * belong to, and each key or value line that is accepted appends one change stamped with a line
 * number. Helpers report a fault by throwing ParseError, which Parse catches and puts the current
 * line number in front of. The caller's list is assigned only after the last line was accepted, so
 * a fault leaves it as it was.
 */
#include "tools/vlnreg/RegFileReader.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/RegKeyPath.h"

namespace {

using platform::RegType;
using platform::RegValue;

// Thrown inside the reader only; Parse turns it into its error text.
struct ParseError {
    std::string message;
};

// The size of c picks the number of bytes, and its bits are spread six to each continuation byte:
// U+20AC is below 0x10000 and becomes E2 82 AC.
void AppendUtf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (c >> 18)));
        out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Registry editors on Windows write UTF-16; everything here works on UTF-8 text.
std::string DecodeUtf16(const std::string& bytes, bool bigEndian) {
    // An even length lets unit(i) read bytes[i + 1] for each even i below the size.
    if (bytes.size() % 2 != 0) throw ParseError{"the UTF-16 text has an odd number of bytes"};
    std::string text;
    auto unit = [&](std::size_t i) -> char32_t {
        // Through unsigned char, because a plain char of 0x80 or more may be negative and would
        // spoil the other byte when the two are joined.
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // Starts behind the two bytes of the byte order mark that Decode matched.
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // i + 3 checks that a whole second unit follows. A high surrogate at the very end falls to
        // the next branch and is refused there, like a low one without its high half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) throw ParseError{"broken UTF-16 surrogate pair"};
            // Each half carries ten bits on top of 0x10000: D83D DE00 gives 0x10000 + 0xF400 +
            // 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            throw ParseError{"broken UTF-16 surrogate pair"};
        }
        AppendUtf8(&text, c);
    }
    return text;
}

std::string Decode(const std::string& bytes) {
    if (bytes.rfind("\xFF\xFE", 0) == 0) return DecodeUtf16(bytes, false);
    if (bytes.rfind("\xFE\xFF", 0) == 0) return DecodeUtf16(bytes, true);
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) return bytes.substr(3);
    return bytes;
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Returns a view of the same characters, not a copy, so the text must outlive the result.
std::string_view TrimEnd(std::string_view text) {
    const auto last = text.find_last_not_of(" \t");
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Only text is folded, so prefix must be given in folded form already. A text shorter than prefix
// is no error, as substr stops at its end.
bool StartsWithFolded(const std::string& text, const std::string& prefix) {
    return platform::RegKeyPath::Fold(text.substr(0, prefix.size())) == prefix;
}

// What may follow a complete entry: blanks, or a comment.
void ExpectEnd(const std::string& rest) {
    const std::string tail = Trim(rest);
    if (!tail.empty() && tail[0] != ';') throw ParseError{"unexpected text \"" + tail + "\""};
}

// A quoted string starting at text[*pos] == '"'; only \\ and \" are escapes, as regedit
// writes them. Leaves *pos after the closing quote.
std::string QuotedString(const std::string& text, std::size_t* pos) {
    std::string out;
    for (std::size_t i = *pos + 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            *pos = i + 1;
            return out;
        }
        if (text[i] == '\\') {
            // The end is tested first, so a backslash as the last character is refused and nothing
            // is read past it.
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) {
                throw ParseError{"a backslash in a string must be written as \\\\"};
            }
            // Steps onto the escaped character, which is then copied as it is; an escaped quote
            // thus does not end the string.
            ++i;
        }
        out.push_back(text[i]);
    }
    throw ParseError{"a string is not closed"};
}

// Reads the joined list of a whole value: "01, ff" gives the bytes 01 FF, and a blank list gives a
// value of no bytes.
std::vector<std::uint8_t> HexList(const std::string& list) {
    std::vector<std::uint8_t> bytes;
    if (Trim(list).empty()) return bytes;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        item = Trim(item);
        std::uint8_t byte = 0;
        const auto [stop, error] =
            std::from_chars(item.data(), item.data() + item.size(), byte, 16);
        // from_chars stops at the first character that is no hex digit, so stop must be the end of
        // the item; otherwise "1g" would pass as 1. Two commas in a row give an empty item.
        if (item.empty() || item.size() > 2 || error != std::errc() ||
            stop != item.data() + item.size()) {
            throw ParseError{"\"" + item + "\" is not a hex byte"};
        }
        bytes.push_back(byte);
    }
    // getline yields no further item after a comma that is the very last character, so the loop
    // does not notice it.
    if (Trim(list).back() == ',') throw ParseError{"the hex list ends with a comma"};
    return bytes;
}

// The state of a single pass over one file. Read moves the changes out at its end, so a Reader
// serves for one call.
class Reader {
public:
    explicit Reader(const std::string& text) {
        std::stringstream stream(text);
        std::string line;
        while (std::getline(stream, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_lines.push_back(line);
        }
    }

    std::vector<RegFileChange> Read() {
        std::size_t i = 0;
        while (i < m_lines.size() && Trim(m_lines[i]).empty()) ++i;
        // Blank lines may come before the header, comments may not. The first test also covers a
        // file with no lines left, where m_lines[i] would be out of range.
        if (i == m_lines.size() || (Trim(m_lines[i]) != "Windows Registry Editor Version 5.00" &&
                                    Trim(m_lines[i]) != "REGEDIT4")) {
            m_line = static_cast<int>(i + 1);
            throw ParseError{
                "the file does not start with \"Windows Registry Editor Version 5.00\""};
        }
        for (++i; i < m_lines.size(); ++i) {
            m_line = static_cast<int>(i + 1);
            const std::string line = Trim(m_lines[i]);
            if (line.empty() || line[0] == ';') continue;
            if (line[0] == '[') {
                KeyLine(line);
            } else {
                // i goes by address because a hex value may use up the lines after it; the loop
                // then goes on behind the last of them.
                ValueLine(line, &i);
            }
        }
        return std::move(m_changes);
    }

    int Line() const { return m_line; }

private:
    void KeyLine(const std::string& line) {
        // Searched from the end, so that a ']' inside a name does not close the key: [HKCU\a]b] is
        // read as HKCU\a]b.
        const auto close = line.rfind(']');
        if (close == std::string::npos) throw ParseError{"a key line must end with ']'"};
        ExpectEnd(line.substr(close + 1));
        std::string text = line.substr(1, close - 1);
        // The minus is taken off before parsing, which would see it as part of the root's name.
        const bool remove = !text.empty() && text[0] == '-';
        if (remove) text.erase(0, 1);
        const auto key = RegKeyName::Parse(text);
        if (!key)
            throw ParseError{"\"" + text +
                             "\" is not a key of HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER"};
        if (key->IsRoot()) throw ParseError{"a root key cannot be created or deleted"};
        // Cleared after a deletion, so that ValueLine refuses a value that follows without a new
        // key line.
        m_key = remove ? std::nullopt : key;
        Add(remove ? RegFileChange::Kind::DeleteKey : RegFileChange::Kind::CreateKey, *key, "", {});
    }

    // line comes trimmed and not empty, so line[0] exists. index is the position of Read's loop,
    // which only Hex moves.
    void ValueLine(const std::string& line, std::size_t* index) {
        if (!m_key) throw ParseError{"a value must follow the line of its key"};
        std::size_t pos = 0;
        std::string name;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            name = QuotedString(line, &pos);
            if (!platform::RegKeyPath::IsValidValueName(name)) throw ParseError{"bad value name"};
        } else {
            throw ParseError{"expected a key in [ ], a value name in quotes, or @"};
        }
        const std::string rest = Trim(line.substr(pos));
        if (rest.empty() || rest[0] != '=') throw ParseError{"expected '=' after the value name"};
        const std::string data = Trim(rest.substr(1));

        // A minus must stand alone or before a comment: "=- ;old" deletes the value, "=-5" is
        // refused.
        if (!data.empty() && data[0] == '-') {
            ExpectEnd(data.substr(1));
            Add(RegFileChange::Kind::DeleteValue, *m_key, name, {});
        } else if (!data.empty() && data[0] == '"') {
            std::size_t end = 0;
            const std::string text = QuotedString(data, &end);
            // end lies behind the closing quote, so a ';' inside the string is text and only one
            // after it starts a comment.
            ExpectEnd(data.substr(end));
            Add(RegFileChange::Kind::SetValue, *m_key, name, RegValue::Sz(text));
        } else if (StartsWithFolded(data, "dword:")) {
            Add(RegFileChange::Kind::SetValue, *m_key, name,
                RegValue::Dword(Dword(data.substr(6))));
        } else if (StartsWithFolded(data, "hex")) {
            Add(RegFileChange::Kind::SetValue, *m_key, name, Hex(data, index));
        } else {
            throw ParseError{"unknown kind of data \"" + data + "\""};
        }
    }

    static std::uint32_t Dword(const std::string& text) {
        const std::string digits = Trim(text.substr(0, text.find(';')));
        std::uint32_t value = 0;
        const auto [stop, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // Eight digits fill 32 bits exactly. The length test also refuses longer numbers with
        // leading zeros, which from_chars would accept.
        if (digits.empty() || digits.size() > 8 || error != std::errc() ||
            stop != digits.data() + digits.size()) {
            throw ParseError{"dword: needs 1 to 8 hex digits"};
        }
        return value;
    }

    // hex:..., hex(N):...; a line ending in a backslash continues on the next.
    RegValue Hex(const std::string& data, std::size_t* index) {
        RegValue value{RegType::Binary, {}};
        std::size_t pos = 3;
        if (pos < data.size() && data[pos] == '(') {
            const auto close = data.find(')', pos);
            if (close == std::string::npos) throw ParseError{"hex( is not closed"};
            const std::string number = data.substr(pos + 1, close - pos - 1);
            std::uint32_t type = 0;
            // The type number is itself hexadecimal, so hex(10) means type 16.
            const auto [stop, error] =
                std::from_chars(number.data(), number.data() + number.size(), type, 16);
            if (number.empty() || error != std::errc() || stop != number.data() + number.size()) {
                throw ParseError{"hex(" + number + ") is not a type number"};
            }
            value.type = static_cast<RegType>(type);
            pos = close + 1;
        }
        if (pos >= data.size() || data[pos] != ':') throw ParseError{"expected ':' after hex"};
        // Each line's part (up to a comment) is appended once: a long value runs over
        // thousands of lines, and the list read so far must not be copied at every one.
        std::string list;
        std::string_view line = std::string_view(data).substr(pos + 1);
        for (;;) {
            line = TrimEnd(line.substr(0, line.find(';')));
            const bool continues = !line.empty() && line.back() == '\\';
            if (continues) line.remove_suffix(1);
            list += line;
            if (!continues) break;
            if (++*index >= m_lines.size()) throw ParseError{"the file ends inside a hex list"};
            // Kept in step with *index. The list is checked only once it is joined, so a bad byte
            // in it, like the change itself, carries the number of the value's last line.
            m_line = static_cast<int>(*index + 1);
            line = m_lines[*index];
        }
        value.data = HexList(list);
        return value;
    }

    void Add(RegFileChange::Kind kind, const RegKeyName& key, const std::string& name,
             RegValue value) {
        m_changes.push_back({kind, key, name, std::move(value), m_line});
    }

    std::vector<std::string> m_lines;
    std::vector<RegFileChange> m_changes;
    std::optional<RegKeyName> m_key;  // the key that values belong to; none after [-KEY]
    int m_line = 0;
};

}  // namespace

bool RegFileReader::Parse(const std::string& bytes, std::vector<RegFileChange>* changes,
                          std::string* error) {
    // Still empty while Decode runs, because its result is needed before the Reader is made; an
    // encoding fault is therefore told without a line number.
    std::optional<Reader> reader;
    try {
        reader.emplace(Decode(bytes));
        *changes = reader->Read();
        return true;
    } catch (const ParseError& e) {
        *error = reader ? "line " + std::to_string(reader->Line()) + ": " + e.message : e.message;
        return false;
    }
}
