#pragma once
// A clock that whole-program tests move on from outside: each reading takes the local time
// written in a file (YYYY-MM-DDTHH:MM:SS), so that a test can let minutes on battery pass at
// once. The service installs it only when VELUNDER_FAKE_NOW_FILE names the file.

#include <string>

#include "platform/Clock.h"

namespace service {

class FileClock : public platform::Clock {
public:
    explicit FileClock(std::string path) : m_path(std::move(path)) {}

    // Installs a clock on the file the environment names, for the rest of the process.
    static void InstallFromEnvironment();

protected:
    // The last time read while the file cannot be read or holds no time; until then the real
    // time.
    std::chrono::system_clock::time_point NowImpl() const override;

private:
    std::string m_path;
    mutable std::chrono::system_clock::time_point m_last = std::chrono::system_clock::now();
};

}  // namespace service
