/*
 * Runs the launcher's checks in a fixed order, showing an error box for each problem, and starts
 * the installer only when both the rights and the system allow it. The language folder is made
 * absolute first, because the later change of folder would otherwise move it. The integer from the
 * start serves both to choose the failure text and as the exit code.
 */
#include "setup/RunLauncher.h"

#include <unistd.h>

#include <filesystem>

#include "core/OsHelpers.h"
#include "platform/Launcher.h"
#include "platform/LocaleInfo.h"
#include "platform/OsInfo.h"
#include "platform/WinPath.h"
#include "setup/LauncherTexts.h"
#include "setup/MediumLayout.h"

namespace {

constexpr int kRightsCheckFailed = -1;
constexpr int kUnsupportedSystem = 0;
constexpr int kFirstStartSuccess = 32;

void ShowMessage(const std::string& languageFolder, int id) {
    const LauncherTexts texts(languageFolder);
    ShowLauncherError(texts.Text(IDS_SETUP_CAPTION), texts.Text(id));
}

// Codes without a text of their own, such as 5 for access denied and 31, share the unknown-problem
// text.
int ReasonTextId(int startResult) {
    switch (startResult) {
        case 0:
            return IDS_OUT_OF_MEMORY;
        case 2:
            return IDS_FILE_NOT_FOUND;
        case 3:
            return IDS_PATH_NOT_FOUND;
        case 11:
            return IDS_BAD_FORMAT;
        default:
            return IDS_UNKNOWN_PROBLEM;
    }
}

void ShowLaunchFailure(const std::string& languageFolder, const std::string& installer,
                       int startResult) {
    // One object serves all the texts of this box, so a missing res.dll is reported once and not
    // once per text.
    const LauncherTexts texts(languageFolder);
    // The arguments are filled in together in one pass, so a "%1" inside the installer's path or a
    // text stays as it is.
    const QString message =
        QStringLiteral(" %1 '%2':\n\n%3\n\n\n%4")
            .arg(texts.Text(IDS_LAUNCH_ERROR), QString::fromStdString(installer),
                 texts.Text(ReasonTextId(startResult)), texts.Text(IDS_LAUNCH_DIRECTLY));
    ShowLauncherError(texts.Text(IDS_LAUNCH_CAPTION), message);
}

// Only platform id 2 with a major version of 5 or more needs an administrator: 4.0 passes unasked,
// 6.1 is checked. A version that cannot be read passes too.
bool RightsCheckPasses() {
    const auto version = platform::OsInfo::Version();
    const bool ntFiveOrLater = version && version->platformId == 2 && version->major >= 5;
    return !ntFiveOrLater || IsUserAdministrator();
}

}  // namespace

int RunLauncher(const std::string& launcherPath) {
    // Taken against the folder the launcher was started in, before it moves to its own folder,
    // so that the launch-failure message finds the same texts as the messages before it.
    std::error_code ec;
    const std::string languageFolder =
        std::filesystem::absolute(LanguageFolder(platform::LocaleInfo::CrtLocaleName()), ec)
            .lexically_normal()
            .string();

    // The answer is kept and not acted on at once: the system is still checked, so a user without
    // rights on an unsupported system sees both messages and the exit code is 0, not -1.
    const bool mayStart = RightsCheckPasses();
    if (!mayStart) ShowMessage(languageFolder, IDS_NEED_ADMINISTRATOR);

    const auto family = InstallerFolder(GetOsKind());
    if (!family) {
        ShowMessage(languageFolder, IDS_UNSUPPORTED_SYSTEM);
        return kUnsupportedSystem;
    }

    const std::string medium = std::filesystem::path(launcherPath).parent_path().string();
    if (chdir(medium.c_str()) != 0) {
        // The installer path below is absolute: it is found without the change.
    }
    const std::string installer =
        platform::WinPath::Join(platform::WinPath::Join(medium, *family), kInstallerFile);

    // Comes after the change of folder and before the start, so nothing is spawned without the
    // rights.
    if (!mayStart) return kRightsCheckFailed;

    const auto started = platform::Launcher::Get().Spawn({{installer}, "", false});
    const int result = started.ok ? kStartedResult : FailedStartResult(started.error, installer);
    if (result < kFirstStartSuccess) ShowLaunchFailure(languageFolder, installer, result);
    return result;
}
