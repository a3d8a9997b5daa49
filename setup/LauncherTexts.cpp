#include "setup/LauncherTexts.h"

#include <QApplication>
#include <filesystem>
#include <string>

#include "platform/WinPath.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceBundle.h"

namespace {

constexpr int kTextBufferChars = 1000;

const char* BuiltInTemplate(int id) {
    switch (id) {
        case IDS_SETUP_CAPTION:
            return ".QEL Velunder Personal Edition";
        case IDS_NEED_ADMINISTRATOR:
            return ".You need administrator privileges to run this application. Please log on "
                   "using an account that has administrator privileges.";
        case IDS_UNSUPPORTED_SYSTEM:
            return ".This operating system is not supported. Please visit %s for details of "
                   "products for your platform.";
        case IDS_LAUNCH_CAPTION:
            return ".Problem launching process";
        case IDS_LAUNCH_ERROR:
            return ".An error was encountered while trying to launch";
        case IDS_LAUNCH_DIRECTLY:
            return ".Please launch it directly from Windows.";
        case IDS_OUT_OF_MEMORY:
            return ".The system is out of memory or resources.";
        case IDS_FILE_NOT_FOUND:
            return ".The specified file was not found.";
        case IDS_PATH_NOT_FOUND:
            return ".The specified path was not found.";
        case IDS_BAD_FORMAT:
            return ".The .exe file is invalid (non-Win32 .exe or error in .exe image).";
        case IDS_UNKNOWN_PROBLEM:
            return ".Unknown problem arisen";
        default:
            return "";
    }
}

// The maker's web site host is a build setting, filled into the unsupported-system text of the
// bundle and of the built-in texts alike.
QString WithHost(int id, QString text) {
    if (id == IDS_UNSUPPORTED_SYSTEM) {
        text.replace(QStringLiteral("%s"), QStringLiteral(VELUNDER_MAKER_WEB_HOST));
    }
    return text;
}

// Opens the application for the boxes, once; false when no box could be seen. Qt ends the
// process inside its start-up when it cannot reach the display it was asked for, so that platform
// (X, as Qt takes on a desktop without a setting) is tried first and the offscreen one after it:
// landing there means there is no display.
bool OpenDisplay() {
    if (!QApplication::instance()) {
        static int argc = 3;
        static char name[] = "setup";
        static char option[] = "-platform";
        static std::string platforms =
            qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")).toStdString() +
            ";offscreen";
        static char* argv[] = {name, option, platforms.data(), nullptr};
        static QApplication application(argc, argv);
    }
    return QGuiApplication::platformName() != QLatin1String("offscreen");
}

}  // namespace

LauncherTexts::LauncherTexts(const std::string& languageFolder) {
    const std::string library = platform::WinPath::Join(languageFolder, kLauncherLibraryFile);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec)) {
        ShowLauncherError(QStringLiteral("QEL Resource Error"),
                          QStringLiteral("Unable to locate resource file for application"));
        return;
    }
    // A file that is no bundle leaves the built-in texts, as a library that fails to load does.
    m_bundle = ResourceBundle::Open(QString::fromStdString(library), nullptr);
}

LauncherTexts::~LauncherTexts() = default;

QString LauncherTexts::Text(int id) const {
    const auto text = m_bundle ? m_bundle->Strings().Find(id) : std::nullopt;
    return WithHost(id, text.value_or(QString::fromUtf8(BuiltInTemplate(id))))
        .left(kTextBufferChars - 1);
}

void ShowLauncherError(const QString& caption, const QString& text) {
    // A display is opened only for a box that is really shown, so unattended runs need none.
    ModalUi& boxes =
        !ModalUi::ShowsOnScreen() || OpenDisplay() ? ModalUi::Get() : ModalUi::Unattended();
    boxes.CaptionedMessageBox(nullptr, caption, text, MbButtons::Ok, MbIcon::Error);
}
