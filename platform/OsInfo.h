#pragma once
// What the operating system says of itself: a platform id and version, the terms in which the
// program's rules for each system kind are kept, and whether the user belongs to the
// administrators.

#include <cstdint>
#include <optional>

namespace platform {

struct OsVersion {
    std::uint32_t platformId = 2;  // 0 Win32s, 1 Windows 9x, 2 Windows NT
    std::uint32_t major = 6;
    std::uint32_t minor = 2;
    std::uint32_t build = 9200;
};

class OsInfo {
public:
    // VELUNDER_OS_VERSION=platform.major.minor[.build] when set ("1.4.10" is Windows 98,
    // "2.5.1.2600" Windows XP); otherwise a version the program classes as its newest kind.
    // nullopt when the variable is set but malformed, as a failing version query.
    static std::optional<OsVersion> Version();

    // Root, or a member of the sudo, wheel or admin group. VELUNDER_IS_ADMIN=0|1 overrides it.
    static bool IsAdministratorsMember();
};

}  // namespace platform
