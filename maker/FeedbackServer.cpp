/*
 * Picks the host and path for the feedback post. The ini file in the installation folder comes
 * first, and once it has been read it decides alone: a line without a value gives an empty string,
 * not the registry's host or the default path. Only when no file can be read does the host come
 * from the registry.
 */
#include "maker/FeedbackServer.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "maker/InstallFolder.h"

namespace {

constexpr const char* kDefaultHost = "feedback.example.com";
constexpr const char* kDefaultPath = "/ovra/feedback20.cfm";
constexpr std::size_t kHostSkip = 5;
constexpr std::size_t kPathSkip = 4;
// Two lines of host and path are far shorter; a larger file is no server file and is not read
// whole.
constexpr std::size_t kMaxIniBytes = 64 * 1024;

// The next line's value, and content moved past the line.
std::string_view TakeLine(std::string_view& content) {
    // Without an LF, end is npos: the line takes all that is left and content becomes empty, so a
    // further call returns an empty line.
    const std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    // Cutting at the NUL first means that a CR is dropped only where it ends the remaining value.
    line = line.substr(0, line.find('\0'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string After(std::string_view line, std::size_t skip) {
    return line.size() > skip ? std::string(line.substr(skip)) : std::string();
}

std::optional<std::string> ReadIniFile(const std::string& path) {
    std::error_code error;
    // The error_code overload reports a failed check as false instead of throwing; a directory is
    // refused too.
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string content(kMaxIniBytes, '\0');
    file.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A file shorter than the buffer ends the read early, so gcount gives the true length.
    content.resize(static_cast<std::size_t>(file.gcount()));
    return content;
}

std::string ConfiguredHost() {
    CRegistryKey key(settings::kPotKey, HKEY_LOCAL_MACHINE, false);
    char host[260] = {};
    // An empty setting counts as missing and gives the default.
    return key.ReadString260(settings::kFeedbackServer, host) && host[0] ? host : kDefaultHost;
}

}  // namespace

FeedbackServer ParseFeedbackIni(std::string_view content) {
    // TakeLine advances content, so the host line must be taken before the path line.
    const std::string_view hostLine = TakeLine(content);
    const std::string_view pathLine = TakeLine(content);
    return {After(hostLine, kHostSkip), After(pathLine, kPathSkip)};
}

FeedbackServer ResolveFeedbackServer() {
    if (const auto folder = InstallFolder()) {
        const auto ini = ReadIniFile((std::filesystem::path(*folder) / "feedback.ini").string());
        if (ini) return ParseFeedbackIni(*ini);
    }
    return {ConfiguredHost(), kDefaultPath};
}
