#include "platform/PowerInfo.h"

#include "platform/SysRoot.h"

namespace platform {

bool PowerInfo::IsHibernationAllowed() {
    const auto caps = ReadCapabilities();
    return caps && caps->systemS4 && caps->hibernationFilePresent;
}

PowerInfo& PowerInfo::Get() {
    // Under a system root of its own (tests), this machine's logind knows nothing of it: the
    // answer comes from the root's files alone.
    static SystemPowerInfo system(
        SysRoot(), SwapCalls::System(),
        SysRoot().empty() ? HibernateQuestion(AskLogindCanHibernate)
                          : [] { return std::optional<std::string>(); });
    return InstalledOr(system);
}

}  // namespace platform
