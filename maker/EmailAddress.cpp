/*
 * Splits an address in two and checks each part by its length and characters alone, without
 * looking anything up.
 */
#include "maker/EmailAddress.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::size_t kMaxPartLength = 254;

// Letters are checked as upper case without the user's locale, so that a Turkish "i" or any
// other locale rule cannot turn a byte into a letter.
bool IsLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool IsLocalPartChar(char c) {
    constexpr std::string_view kMarks = ".!#$%&*+-/=?^_`{|}~";
    return IsLetterOrDigit(c) || kMarks.find(c) != std::string_view::npos;
}

bool IsValidLocalPart(std::string_view local) {
    if (local.empty() || local.size() > kMaxPartLength) return false;
    // The size test keeps a lone quote, which is both first and last, out of this branch. Between
    // the quotes even "@" may stand: "a@b"@x.de passes.
    if (local.size() > 1 && local.front() == '"' && local.back() == '"') {
        return std::count(local.begin(), local.end(), '"') == 2;
    }
    if (local.front() == '.' || local.back() == '.') return false;
    return std::all_of(local.begin(), local.end(), IsLocalPartChar);
}

bool IsValidDomain(std::string_view domain) {
    if (domain.size() < 4 || domain.size() > kMaxPartLength) return false;
    const std::size_t lastDot = domain.rfind('.');
    if (lastDot == std::string_view::npos) return false;
    // For x.de, which has the least length allowed, the last dot is at 1 and the label has 4 - 1 -
    // 1 = 2 characters. A dot at the end gives 0 and is refused.
    const std::size_t topLabel = domain.size() - lastDot - 1;
    if (topLabel < 1 || topLabel > 6) return false;
    const bool charsOk = std::all_of(domain.begin(), domain.end(), [](char c) {
        return IsLetterOrDigit(c) || c == '.' || c == '-';
    });
    if (!charsOk) return false;
    return domain.front() != '.' && domain.find("..") == std::string_view::npos;
}

}  // namespace

bool IsValidEmail(std::string_view address) {
    const std::size_t at = address.rfind('@');
    if (at == std::string_view::npos) return false;  // no local part
    return IsValidLocalPart(address.substr(0, at)) && IsValidDomain(address.substr(at + 1));
}
