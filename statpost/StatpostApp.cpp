#include "statpost/StatpostApp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/HttpClient.h"
#include "platform/UniqueFd.h"
#include "platform/WinPath.h"

namespace {

constexpr std::chrono::milliseconds kTimeout{180000};
constexpr const char* kLogFile = "c:\\ovra_output.txt";
constexpr std::string_view kFailureLine = "StatPost.exe - Failed to send http request!\n";

// Appends the failure line to the log file only when somebody created it. One write per line
// keeps the lines of copies that fail at once whole. A link in the file's place is not followed,
// so the line cannot be made to land in another file, and only a regular file takes it: opening a
// FIFO or a device there must neither wait for a reader nor act on the device.
void AppendFailureLine() {
    const std::optional<std::string> path = platform::WinPath::ToNative(kLogFile);
    if (!path) return;
    const platform::UniqueFd file(
        open(path->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!file || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    [[maybe_unused]] const ssize_t written =
        write(file.Get(), kFailureLine.data(), kFailureLine.size());
}

}  // namespace

int CStatpostApp::Run(const std::vector<std::string>& args) {
    if (args.size() != 3) return 0;
    const platform::HttpClient client(kTimeout);
    if (client.PostForm(args[0], args[1], args[2]) == platform::HttpPostResult::SendFailed) {
        AppendFailureLine();
    }
    return 0;
}
