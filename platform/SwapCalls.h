#pragma once
// The calls that change the machine's swap and boot image when the hibernation file is reserved
// or released. Tests give the power stand-in their own, so that no test switches a real swap
// area on or rebuilds the machine's boot image.

#include <string>

namespace platform {

class SwapCalls {
public:
    virtual ~SwapCalls() = default;
    // 0 on success, otherwise the errno of the failed call.
    virtual int SwapOn(const std::string& path) = 0;
    virtual int SwapOff(const std::string& path) = 0;
    // Rebuilds the initramfs, so that the next boot reads the resume settings just recorded.
    virtual bool RefreshBootImage() = 0;

    // swapon(2), swapoff(2) and update-initramfs.
    static SwapCalls& System();
};

}  // namespace platform
