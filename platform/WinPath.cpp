#include "platform/WinPath.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace platform {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char DriveLetter(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The components below a root, with "." dropped and ".." stepping back but never above the
// root, as Windows resolves them; so a drive's path never leads out of the drive's folder.
std::vector<std::string> Components(const std::string& rest) {
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&] {
        if (current == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!current.empty() && current != ".") {
            parts.push_back(current);
        }
        current.clear();
    };
    for (char c : rest) {
        if (IsSeparator(c)) {
            flush();
        } else {
            current.push_back(c);
        }
    }
    flush();
    return parts;
}

std::string UnderFolder(const std::string& folder, const std::vector<std::string>& parts) {
    std::string path = folder.empty() ? "/" : folder;
    for (const auto& part : parts) path = WinPath::Join(path, part);
    return path;
}

}  // namespace

std::map<char, std::string> WinPath::DriveTable() {
    const char* configured = std::getenv("VELUNDER_DRIVES");
    if (!configured || !*configured) return {{'C', "/"}};
    std::map<char, std::string> drives;
    std::stringstream entries(configured);
    std::string entry;
    while (std::getline(entries, entry, ';')) {
        // "C=/srv/c": one letter, '=', an absolute folder; anything else is skipped.
        if (entry.size() >= 3 && std::isalpha(static_cast<unsigned char>(entry[0])) &&
            entry[1] == '=' && entry[2] == '/') {
            drives[DriveLetter(entry[0])] = entry.substr(2);
        }
    }
    return drives;
}

std::string WinPath::Join(const std::string& left, const std::string& right) {
    if (!left.empty() && left.back() == '/') return left + right;
    return left + '/' + right;
}

std::optional<std::string> WinPath::ToNative(const std::string& windowsPath) {
    return ToNative(windowsPath, DriveTable());
}

std::optional<std::string> WinPath::ToNative(const std::string& windowsPath,
                                             const std::map<char, std::string>& drives) {
    if (windowsPath.find('\0') != std::string::npos) return std::nullopt;
    const bool hasDrive = windowsPath.size() >= 2 &&
                          std::isalpha(static_cast<unsigned char>(windowsPath[0])) &&
                          windowsPath[1] == ':';
    if (hasDrive) {
        // "C:" alone and "C:dir" are relative to the drive's current folder: refused.
        if (windowsPath.size() < 3 || !IsSeparator(windowsPath[2])) return std::nullopt;
        const auto drive = drives.find(DriveLetter(windowsPath[0]));
        if (drive == drives.end()) return std::nullopt;
        return UnderFolder(drive->second, Components(windowsPath.substr(3)));
    }
    if (windowsPath.empty() || !IsSeparator(windowsPath[0])) return std::nullopt;
    // "\\\\host\\share" and "//host/share" name network shares: refused.
    if (windowsPath.size() >= 2 && IsSeparator(windowsPath[1])) return std::nullopt;
    return UnderFolder("/", Components(windowsPath));
}

}  // namespace platform
