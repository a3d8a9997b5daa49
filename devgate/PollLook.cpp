/*
 * Keeps the current look per thread; begin hands back the outer look and end restores it, so looks
 * nest.
 */
#include "devgate/PollLook.h"

#include <atomic>

namespace devgate {

namespace {

std::atomic<std::uint64_t> g_looksBegun{0};
thread_local std::uint64_t t_currentLook = 0;

}  // namespace

std::uint64_t CurrentPollLook() { return t_currentLook; }

std::uint64_t BeginPollLook() {
    const std::uint64_t outer = t_currentLook;
    // Incremented before use, so the first look is 1 and 0 stays free for none.
    t_currentLook = ++g_looksBegun;
    return outer;
}

void EndPollLook(std::uint64_t outer) { t_currentLook = outer; }

}  // namespace devgate
