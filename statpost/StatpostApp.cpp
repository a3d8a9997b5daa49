#include "statpost/StatpostApp.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string_view>

#include "platform/HttpClient.h"
#include "platform/WinPath.h"

namespace {

constexpr std::chrono::milliseconds kTimeout{180000};
constexpr const char* kLogFile = "c:\\ovra_output.txt";
constexpr std::string_view kFailureLine = "StatPost.exe - Failed to send http request!\n";

// Appends the failure line to the log file only when somebody created it. One write per line
// keeps the lines of copies that fail at once whole. A link in the file's place is not followed,
// so the line cannot be made to land in another file.
void AppendFailureLine() {
    const std::optional<std::string> path = platform::WinPath::ToNative(kLogFile);
    if (!path) return;
    const int fd = open(path->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = write(fd, kFailureLine.data(), kFailureLine.size());
    close(fd);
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
