/*
 * Takes a root folder from the environment; secure_getenv ignores the variable in a set-user-id
 * run.
 */
#include "platform/SysRoot.h"

#include <cstdlib>

namespace platform {

std::string SysRoot() {
    const char* root = secure_getenv("VELUNDER_SYSROOT");
    if (!root) return {};
    // Without trailing slashes, a path starting with "/" can be appended directly: "/tmp/r/" gives
    // "/tmp/r".
    std::string path(root);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace platform
