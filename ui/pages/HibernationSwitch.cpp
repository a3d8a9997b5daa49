/*
 * Chains a modal question, a folder lookup and a process launch, where each step runs only if the
 * one before it succeeded.
 */
#include "ui/pages/HibernationSwitch.h"

#include "maker/InstallFolder.h"
#include "platform/Launcher.h"
#include "platform/WinPath.h"
#include "ui/base/ModalUi.h"

namespace {

constexpr const char* kSwitchTool = "Dormex";
constexpr const char* kEnableArgument = "enable";

}  // namespace

void SwitchOnHibernation(QDialog& confirmation) {
    if (ModalUi::Get().RunDialog(confirmation) != IDOK) return;
    const std::optional<std::string> folder = InstallFolder();
    if (!folder) return;
    platform::LaunchRequest request;
    // The tool's path comes first and its argument second, as separate entries rather than one
    // command string.
    request.argv = {platform::WinPath::Join(*folder, kSwitchTool), kEnableArgument};
    request.hidden = true;
    platform::Launcher::Get().Spawn(request);
}
