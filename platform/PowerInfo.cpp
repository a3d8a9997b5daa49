#include "platform/PowerInfo.h"

namespace platform {
namespace {

PowerInfo* g_installed = nullptr;

}  // namespace

PowerInfo& PowerInfo::Get() {
    static SystemPowerInfo system;
    return g_installed ? *g_installed : system;
}

void PowerInfo::Install(PowerInfo* info) { g_installed = info; }

}  // namespace platform
