#pragma once
// A folder that stands for "/" to the power stand-in: a kernel that can hibernate (no resume
// location yet, no swap in use), 16 MiB of memory, the folders the hibernation file (root-only,
// as the package makes it), the boot record and systemd's units go to. The swap file made in it is
// real, on the test machine's temporary folder.

#include <map>
#include <string>

#include "tests/support/TestEnv.h"

namespace testenv {

class FakeSystemRoot {
public:
    FakeSystemRoot();

    std::string Path() const { return m_dir.Path().string(); }
    std::string File(const std::string& relative) const { return Path() + "/" + relative; }
    std::string SwapFile() const;
    void Write(const std::string& relative, const std::string& text) const;
    std::string Read(const std::string& relative) const;  // "" when missing
    // Lets every user read the tree, for programs run under another user.
    void OpenToEveryone() const;

    // Every entry under the root (but the swap call log) with its kind, owner, mode and content:
    // equal snapshots mean nothing was changed.
    std::map<std::string, std::string> Snapshot() const;

private:
    testenv::TempDir m_dir;
};

}  // namespace testenv
