#pragma once
// The pid file the service keeps locked while it runs, so that the window (and a second copy of
// the service) can tell that it runs without asking systemd: the lock ends with the process,
// however it ends.

#include <optional>
#include <string>

#include "platform/UniqueFd.h"

namespace service {

class PidFile {
public:
    // Creates or opens `name` in `folder` (a folder only root, or the running user, may change),
    // takes its lock without waiting and writes this process's id. nullopt with *why set when
    // the folder is not to be trusted or another process holds the lock.
    static std::optional<PidFile> Take(const std::string& folder, const std::string& name,
                                       std::string* why);

private:
    explicit PidFile(platform::UniqueFd fd) : m_fd(std::move(fd)) {}
    platform::UniqueFd m_fd;
};

}  // namespace service
