#include "maker/UsageRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "platform/linux/SafePath.h"

namespace {

constexpr char kFileName[] = "datalog.trk";
constexpr char kApplicationId[] = "QelVix";
constexpr char kProductCode[] = "OVRA";
constexpr std::size_t kProductCodeField = 70;
constexpr std::uint16_t kFormatWord = 3;
constexpr std::uint8_t kFormatByteA = 2;
constexpr std::uint8_t kFormatByteB = 1;
constexpr std::uint8_t kFormatByteC = 2;

std::array<std::uint8_t, UsageRecorder::kHeaderSize> Header() {
    std::array<std::uint8_t, UsageRecorder::kHeaderSize> header{};
    std::size_t at = 0;
    header[at++] = UsageRecorder::kHeader;
    header[at++] = sizeof(kApplicationId) - 1;
    std::memcpy(&header[at], kApplicationId, sizeof(kApplicationId) - 1);
    at += sizeof(kApplicationId) - 1;
    header[at++] = kFormatByteC;
    header[at++] = sizeof(kProductCode) - 1;
    std::memcpy(&header[at], kProductCode, sizeof(kProductCode) - 1);
    at += kProductCodeField;
    header[at++] = static_cast<std::uint8_t>(kFormatWord);
    header[at++] = static_cast<std::uint8_t>(kFormatWord >> 8);
    header[at++] = kFormatByteA;
    header[at++] = kFormatByteB;
    return header;
}

std::array<std::uint8_t, 16> UtcTimePayload() {
    const platform::DateTime now = platform::Clock::UtcNow();
    const int words[8] = {now.year, now.month,  now.dayOfWeek, now.day,
                          now.hour, now.minute, now.second,    now.millisecond};
    std::array<std::uint8_t, 16> payload{};
    for (int i = 0; i < 8; ++i) {
        payload[2 * i] = static_cast<std::uint8_t>(words[i]);
        payload[2 * i + 1] = static_cast<std::uint8_t>(words[i] >> 8);
    }
    return payload;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, data, size);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// The file's place: the user's state folder, made private. The installation folder would be the
// natural place, but installed it is read-only and shared by every user. Every folder on the way
// must be root's or the user's and writable by nobody else, and the state folder itself the
// user's own, reached without following a link: a copy run as root with a user's variables (a
// HOME or XDG_STATE_HOME kept through sudo) must not be led into a folder of the system, change
// its mode or leave its file there.
platform::UniqueFd OpenStateFolder() {
    CRegistryKey settingsKey(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    // Read as the program always has; recording does not depend on it.
    std::uint32_t collection = 0;
    settingsKey.ReadDword(settings::kApplicationDataCollection, &collection);

    const std::filesystem::path folder = platform::UserStateFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder.parent_path(), ignored);
    const platform::UniqueFd parent = platform::safepath::OpenTrustedFolder(
        folder.parent_path().string(), platform::safepath::Owners::RootOrSelf);
    if (!parent) return platform::UniqueFd();
    const std::string name = folder.filename().string();
    ::mkdirat(parent.Get(), name.c_str(), S_IRWXU);
    platform::UniqueFd own(
        ::openat(parent.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!own || ::fstat(own.Get(), &st) != 0 || st.st_uid != ::geteuid() ||
        ::fchmod(own.Get(), S_IRWXU) != 0) {
        return platform::UniqueFd();
    }
    return own;
}

}  // namespace

UsageRecorder::~UsageRecorder() { Close(); }

bool UsageRecorder::Start() {
    m_file.Reset();
    m_folder = OpenStateFolder();
    if (!m_folder) return false;
    // The folder may be shared with other copies of the program: what stands at the name (a
    // file, or a link planted there) is removed, never opened, and the new file is made only if
    // nothing took the name meanwhile.
    if (::unlinkat(m_folder.Get(), kFileName, 0) != 0 && errno != ENOENT) return false;
    m_file = platform::safepath::OpenFileIn(m_folder.Get(), kFileName, O_WRONLY | O_CREAT | O_EXCL,
                                            S_IRUSR | S_IWUSR);
    if (!m_file) return false;
    const auto header = Header();
    const bool headerWritten = WriteAll(m_file.Get(), header.data(), header.size());
    const bool sessionStart = RecordTime(kSessionStart);
    const bool startTime = RecordTime(kStartTime);
    return headerWritten && sessionStart && startTime;
}

bool UsageRecorder::RecordAction(std::uint8_t screen, std::uint8_t action) {
    const std::uint8_t data[2] = {screen, action};
    return Append(kAction, data, sizeof(data));
}

bool UsageRecorder::RecordVisit(std::uint8_t first, std::uint8_t second) {
    const std::uint8_t data[2] = {first, second};
    return Append(kVisit, data, sizeof(data));
}

bool UsageRecorder::RecordChoice(std::uint8_t setting, std::uint8_t value) {
    const std::uint8_t data[2] = {setting, value};
    return Append(kChoice, data, sizeof(data));
}

bool UsageRecorder::RecordTime(std::uint8_t kind) {
    if (kind != kStartTime && kind != kExitTime && kind != kSessionStart && kind != kSessionEnd) {
        return false;
    }
    const auto payload = UtcTimePayload();
    return Append(kind, payload.data(), payload.size());
}

bool UsageRecorder::Close() {
    if (!m_file) return false;
    // Another copy of the program may have replaced the file since; only our own goes.
    const bool removed = platform::safepath::UnlinkIfSame(m_folder.Get(), kFileName, m_file.Get());
    m_file.Reset();
    return removed;
}

bool UsageRecorder::Append(std::uint8_t kind, const std::uint8_t* payload, std::size_t size) {
    if (!m_file) return false;
    const bool kindWritten = WriteAll(m_file.Get(), &kind, 1);
    const bool payloadWritten = WriteAll(m_file.Get(), payload, size);
    return kindWritten && payloadWritten;
}
