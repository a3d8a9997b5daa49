#pragma once
// The launcher's messages: each text is read from the res.dll of a language folder of the
// medium, with the built-in English text (leading "." included) when the library or the string
// is missing. The library is opened for one message and closed after it.

#include <QString>
#include <memory>
#include <string>

class ResourceBundle;

enum LauncherTextId : int {
    IDS_SETUP_CAPTION = 61497,
    IDS_NEED_ADMINISTRATOR = 61498,
    IDS_UNSUPPORTED_SYSTEM = 61500,  // "%s" stands for the maker's web site host
    IDS_LAUNCH_CAPTION = 61479,
    IDS_LAUNCH_ERROR = 208,
    IDS_LAUNCH_DIRECTLY = 61478,
    IDS_OUT_OF_MEMORY = 61470,
    IDS_FILE_NOT_FOUND = 61481,
    IDS_PATH_NOT_FOUND = 61482,
    IDS_BAD_FORMAT = 61471,
    IDS_UNKNOWN_PROBLEM = 61480,
};

// The file every language folder holds.
inline constexpr char kLauncherLibraryFile[] = "res.dll";

class LauncherTexts {
public:
    // Opens the folder's res.dll. When the folder has none, the missing-resource message is shown
    // first, and every text is the built-in one.
    explicit LauncherTexts(const std::string& languageFolder);
    ~LauncherTexts();
    LauncherTexts(const LauncherTexts&) = delete;
    LauncherTexts& operator=(const LauncherTexts&) = delete;

    // At most 999 characters, as the launcher's text buffers hold 1000 with the terminator.
    QString Text(int id) const;

private:
    std::unique_ptr<ResourceBundle> m_bundle;
};

// An error box with OK, through the program's modal seam.
void ShowLauncherError(const QString& caption, const QString& text);
