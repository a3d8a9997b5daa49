#pragma once
// Swap calls that act on a fake system root the way the kernel acts on the real one: a swap area
// is switched on only for a process holding CAP_SYS_ADMIN in its effective set and only when the
// file carries a swap header; the path given is followed as the kernel follows it (a
// /proc/self/fd link reaches the open file, whatever its name now), and the area then appears in
// the root's /proc/swaps under the file's full path. Every call is logged to swapcalls.log in
// the root with the inode it reached ("swapon <path> inode <n>"), so that a test can tell which
// file was acted on.
//
// VELUNDER_FAKESWAP_BEFORE_SWAPON names a program run just before each swapon acts, with the
// path given as its argument: a test's stand-in for someone changing the folder at that moment.

#include <string>

#include "platform/SwapCalls.h"

namespace testenv {

class FakeSwapCalls : public platform::SwapCalls {
public:
    explicit FakeSwapCalls(std::string root) : m_root(std::move(root)) {}

    int SwapOn(const std::string& path) override;
    int SwapOff(const std::string& path) override;
    bool RefreshBootImage() override;

    bool refreshSucceeds = true;
    bool swapOnSucceeds = true;

private:
    void Log(const std::string& line) const;
    // The path as /proc/swaps shows it: the file reached, by its name now.
    static std::string ShownName(const std::string& path);

    std::string m_root;
};

}  // namespace testenv
