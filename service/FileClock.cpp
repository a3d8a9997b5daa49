/*
 * Reads the current time from a file's first line at each call, keeping the last good value.
 */
#include "service/FileClock.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace service {

void FileClock::InstallFromEnvironment() {
    const char* path = std::getenv("VELUNDER_FAKE_NOW_FILE");
    if (!path || !*path) return;
    static FileClock clock(path);
    Install(&clock);
}

// All six fields must parse before m_last moves, so a half-written line leaves the previous time
// standing.
std::chrono::system_clock::time_point FileClock::NowImpl() const {
    std::ifstream file(m_path);
    std::string text;
    std::getline(file, text);
    platform::DateTime local;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &local.year, &local.month, &local.day,
                    &local.hour, &local.minute, &local.second) == 6) {
        m_last = FromLocal(local);
    }
    return m_last;
}

}  // namespace service
