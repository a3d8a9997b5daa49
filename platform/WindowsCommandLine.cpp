/*
 * Splits a command line with one cursor, pos, that both word readers advance. The first word goes
 * through the reader without escapes, the rest through the one that counts backslashes. Each stops
 * on the blank that ended its word, so the loop skips blanks before it reads again.
 */
#include "platform/WindowsCommandLine.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program word knows no escapes: a path ending in a backslash must not swallow a quote.
std::string TakeProgramWord(std::string_view line, std::size_t& pos) {
    std::string word;
    bool inQuotes = false;
    for (; pos < line.size() && (inQuotes || !IsBlank(line[pos])); ++pos) {
        if (line[pos] == '"')
            inQuotes = !inQuotes;
        else
            word += line[pos];
    }
    return word;
}

std::string TakeArgumentWord(std::string_view line, std::size_t& pos) {
    std::string word;
    bool inQuotes = false;
    while (pos < line.size()) {
        std::size_t backslashes = 0;
        while (pos < line.size() && line[pos] == '\\') {
            ++backslashes;
            ++pos;
        }
        bool quoteIsText = true;
        if (pos < line.size() && line[pos] == '"') {
            if (backslashes % 2 == 0) {
                if (inQuotes && pos + 1 < line.size() && line[pos + 1] == '"') {
                    ++pos;  // "" inside a group: the second quote is text
                } else {
                    quoteIsText = false;
                    inQuotes = !inQuotes;
                }
            }
            // Three backslashes before a quote leave one and the quote stays text; two also leave
            // one, but the quote opens or closes a group.
            backslashes /= 2;
        }
        word.append(backslashes, '\\');
        // Tested after the append, so backslashes at the end of the line or before a blank are
        // kept.
        if (pos >= line.size() || (!inQuotes && IsBlank(line[pos]))) break;
        if (quoteIsText) word += line[pos];
        ++pos;
    }
    return word;
}

}  // namespace

std::vector<std::string> SplitWindowsCommandLine(std::string_view commandLine) {
    std::vector<std::string> words;
    std::size_t pos = 0;
    // Pushed even when empty, so the result has at least one element.
    words.push_back(TakeProgramWord(commandLine, pos));
    for (;;) {
        while (pos < commandLine.size() && IsBlank(commandLine[pos])) ++pos;
        if (pos >= commandLine.size()) break;
        words.push_back(TakeArgumentWord(commandLine, pos));
    }
    return words;
}

}  // namespace platform
