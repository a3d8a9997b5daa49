#pragma once
// Swap calls that act on a fake system root the way the kernel acts on the real one: a swap area
// is switched on only for a process holding CAP_SYS_ADMIN in its effective set and only when the
// file carries a swap header, and it then appears in the root's /proc/swaps. Every call is
// logged to swapcalls.log in the root.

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

    std::string m_root;
};

}  // namespace testenv
