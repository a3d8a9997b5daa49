// Arbitrary bytes as an e-mail address and as a "feedback.ini": IsValidEmail must agree with a
// regular-expression statement of the same rule, and the ini reader must agree with a plain
// line split, whether it gets the bytes directly or reads them from the installation folder.
// The first input byte picks whether the file is written (odd) or only parsed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "core/SettingsKeys.h"
#include "maker/EmailAddress.h"
#include "maker/FeedbackServer.h"
#include "platform/RegistryStore.h"
#include "tests/support/Files.h"
#include "tests/support/TestEnv.h"

namespace {

struct FuzzSystem {
    FuzzSystem() : iniPath(system.dir / "feedback.ini") {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(settings::kProductKey, settings::kInstallPath,
                      platform::RegValue::Sz(system.dir.Path().string()));
    }
    testenv::IsolatedSystem system;
    std::string iniPath;
};

FuzzSystem* g_system = nullptr;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

bool ReferenceEmail(const std::string& address) {
    static const std::regex local(
        R"re("[^"]*"|[A-Za-z0-9!#$%&*+\-/=?^_`{|}~]|[A-Za-z0-9!#$%&*+\-/=?^_`{|}~][A-Za-z0-9.!#$%&*+\-/=?^_`{|}~]*[A-Za-z0-9!#$%&*+\-/=?^_`{|}~])re");
    static const std::regex domain(R"re([A-Za-z0-9-]+(\.[A-Za-z0-9-]+)*\.[A-Za-z0-9-]{1,6})re");
    const std::size_t at = address.rfind('@');
    if (at == std::string::npos) return false;
    const std::string left = address.substr(0, at);
    const std::string right = address.substr(at + 1);
    return left.size() >= 1 && left.size() <= 254 && right.size() >= 4 && right.size() <= 254 &&
           std::regex_match(left, local) && std::regex_match(right, domain);
}

// The value of line number index (0 based) after skip characters, by a plain split.
std::string ReferenceValue(const std::string& content, std::size_t index, std::size_t skip) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t end = content.find('\n', start);
        if (end == std::string::npos) return "";
        start = end + 1;
    }
    std::string line = content.substr(start, content.find('\n', start) - start);
    line = line.substr(0, line.find('\0'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line.size() > skip ? line.substr(skip) : "";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_system = new FuzzSystem;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool viaFile = (data[0] & 1) != 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    Check(IsValidEmail(bytes) == ReferenceEmail(bytes), "IsValidEmail agrees with the reference");

    const FeedbackServer parsed = ParseFeedbackIni(bytes);
    Check(parsed.host == ReferenceValue(bytes, 0, 5), "host is the first line after 5");
    Check(parsed.path == ReferenceValue(bytes, 1, 4), "path is the second line after 4");
    if (viaFile) {
        Check(testenv::WriteFile(g_system->iniPath, bytes), "feedback.ini written");
        const FeedbackServer read = ResolveFeedbackServer();
        Check(read.host == parsed.host && read.path == parsed.path, "the file reads as parsed");
    }
    return 0;
}
