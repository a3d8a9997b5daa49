#pragma once
// The looks at the device that this thread's library calls belong to (CPollLook): calls made
// while one lasts may answer from what the first of them saw.

#include <cstdint>

namespace devgate {

// 0 while no look lasts on this thread; otherwise a number no other look had.
std::uint64_t CurrentPollLook();
// Begins a look; returns the one it replaces, for EndPollLook.
std::uint64_t BeginPollLook();
void EndPollLook(std::uint64_t outer);

}  // namespace devgate
