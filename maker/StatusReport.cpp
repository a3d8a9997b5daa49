#include "maker/StatusReport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <optional>

#include "core/SettingsKeys.h"
#include "maker/FormBody.h"
#include "maker/InstallFolder.h"
#include "maker/LaunchInUserSession.h"
#include "maker/MacAddressText.h"
#include "platform/LocaleInfo.h"
#include "platform/RegistryStore.h"
#include "platform/SystemInfo.h"

using platform::RegHive;
using platform::RegistryStore;
using platform::RegResult;
using platform::RegTransaction;
using platform::RegValue;

namespace {

constexpr const char* kDefaultDevServer = "status-dev.example.com";
constexpr const char* kDefaultStageServer = "status-stage.example.com";
// The only reporter the program starts: the installer's value names it, but the store that holds
// the value may be written by every administrator, and a name such as "../x/evil" would make a
// program of theirs run with this program's rights.
constexpr const char* kReporterProgram = "statpost";
// Values are read into 260-byte buffers: at most 259 characters of each are used.
constexpr std::size_t kMaxValueChars = 259;

std::optional<std::string> ReadText(RegTransaction& key, const std::string& path,
                                    const char* name) {
    RegValue value;
    if (key.GetValue(path, name, &value) != RegResult::Ok) return std::nullopt;
    std::string text(value.data.begin(), value.data.end());
    text = text.substr(0, text.find('\0'));
    return text.substr(0, kMaxValueChars);
}

std::optional<std::string> ReadText(const std::string& path, const char* name) {
    std::optional<std::string> text;
    RegistryStore(RegHive::LocalMachine).Read([&](RegTransaction& key) {
        text = ReadText(key, path, name);
        return true;
    });
    return text;
}

// A value that is missing or not a DWORD counts as 0.
std::uint32_t ReadDword(const std::string& path, const char* name) {
    RegValue value;
    if (RegistryStore(RegHive::LocalMachine).GetValue(path, name, &value) != RegResult::Ok ||
        value.type != platform::RegType::Dword || value.data.size() != 4) {
        return 0;
    }
    std::uint32_t result = 0;
    for (int i = 3; i >= 0; --i) result = (result << 8) | value.data[static_cast<std::size_t>(i)];
    return result;
}

// The folder of the running program with its trailing "/", or "" when unknown or when others
// could change what lies there (the reporter and the server files are taken from it).
std::string MainProgramFolder() {
    const std::string path = platform::SystemInfo::Get().ProgramPath();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    std::string folder = path.substr(0, slash + 1);
    return IsTrustedProgramFolder(folder) ? folder : std::string();
}

bool FileExists(const char* name) {
    struct stat info {};
    return stat(name, &info) == 0;
}

struct MarkedServer {
    const char* setting;
    const char* fallback;
};

// Only the marker files' presence counts; what they hold is never read.
std::optional<MarkedServer> ServerChosenByMarker() {
    if (FileExists("dev.ini")) return MarkedServer{settings::kHttpServerDev, kDefaultDevServer};
    if (FileExists("stage.ini")) {
        return MarkedServer{settings::kHttpServerStage, kDefaultStageServer};
    }
    return std::nullopt;
}

}  // namespace

StatusReport::StatusReport(const char* keyPath) : m_keyPath(keyPath ? keyPath : "") {
    RegistryStore(RegHive::LocalMachine).Read([this](RegTransaction& key) {
        if (!key.KeyExists(m_keyPath)) return true;
        // The installer writes these in this order; a missing one means the later ones are not
        // to be trusted either.
        std::string* targets[] = {&m_client, &m_serverPath, &m_server, &m_productVersion};
        const char* names[] = {settings::kHttpClient, settings::kHttpServerUrl,
                               settings::kHttpServer, settings::kProductVer};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const auto text = ReadText(key, m_keyPath, names[i]);
            if (!text) break;
            *targets[i] = *text;
        }
        return true;
    });
}

void StatusReport::SendStatusReport(int status) {
    const std::string statusText = std::to_string(status);
    ResolveReportServer(m_server);
    const std::string body = BuildFormBody({
        {"MacAddress=", GetMacAddressText()},
        {"ZipCode=", ReadText(m_keyPath, settings::kZipCode).value_or("")},
        {"CountryCode=", platform::LocaleInfo::PhoneCountryCode()},
        {"ProductCode=", "3"},
        {"ProductVersion=", m_productVersion},
        {"Status=", statusText},
    });
    const std::string arguments = m_server + " " + m_serverPath + " " + body;
    const std::string folder = MainProgramFolder();
    // Without its folder the reporter's name alone would be looked up in PATH, which may find
    // another program of that name.
    if (folder.empty() || m_client != kReporterProgram) return;
    const std::string program = folder + m_client;
    if (ReadDword(m_keyPath, settings::kPotEnabled) == 0) return;
    LaunchInUserSession(program, arguments);
}

void ResolveReportServer(std::string& host) {
    const std::string folder = MainProgramFolder();
    if (folder.empty() || chdir(folder.c_str()) != 0) return;
    if (const auto marked = ServerChosenByMarker()) {
        host = ReadText(settings::kPotKey, marked->setting).value_or(marked->fallback);
        return;
    }
    if (const auto registered = ReadText(settings::kPotKey, settings::kHttpServer)) {
        host = *registered;
    }
}
