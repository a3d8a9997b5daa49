#include "platform/PowerInfo.h"

#include "platform/SysRoot.h"

namespace platform {

bool PowerInfo::IsHibernationAllowed() {
    const auto caps = ReadCapabilities();
    return caps && caps->systemS4 && caps->hibernationFilePresent;
}

PowerInfo& PowerInfo::Get() {
    static SystemPowerInfo system(SysRoot());
    return InstalledOr(system);
}

}  // namespace platform
