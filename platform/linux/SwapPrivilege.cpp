/*
 * Reads the process's capabilities into a working copy, changes the one effective flag there and
 * writes the copy back. The permitted set stays untouched, so a dropped capability can be raised
 * again.
 */
#include "platform/linux/SwapPrivilege.h"

#include <sys/capability.h>

namespace platform {

bool SetSwapPrivilege(bool enabled) {
    cap_t caps = cap_get_proc();
    if (!caps) return false;
    cap_value_t swapCap = CAP_SYS_ADMIN;
    cap_flag_value_t permitted = CAP_CLEAR;
    bool ok = cap_get_flag(caps, swapCap, CAP_PERMITTED, &permitted) == 0;
    if (ok && permitted == CAP_SET) {
        ok = cap_set_flag(caps, CAP_EFFECTIVE, 1, &swapCap, enabled ? CAP_SET : CAP_CLEAR) == 0 &&
             cap_set_proc(caps) == 0;
    }
    cap_free(caps);
    return ok;
}

}  // namespace platform
