#pragma once
// A folder of system configuration that root changes: opened without following any link, in
// folders only root may change, and its files replaced whole (a new file with its owner and mode
// set before its contents, then renamed over the old one), so that nobody can plant a link for
// root to write through and no reader ever sees half a file.

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/UniqueFd.h"

namespace service {

class ConfigFolder {
public:
    // The folder at path (below the system root already), made root:root 0755 when missing and
    // create says so. Check IsOpen.
    explicit ConfigFolder(const std::string& path, bool create = false);

    bool IsOpen() const { return static_cast<bool>(m_fd); }
    const std::string& Path() const { return m_path; }

    // A regular file's text (at most 1 MiB); nullopt when it is missing or cannot be read.
    std::optional<std::string> Read(const std::string& name) const;

    // Replaces or creates the file with owner root, the given group and mode.
    bool Replace(const std::string& name, const std::string& text, gid_t group, mode_t mode) const;

private:
    std::string m_path;
    platform::UniqueFd m_fd;
};

}  // namespace service
