#pragma once
// Windows-style paths ("C:\\Program Files\\QEL\\eventlog.dat") mapped onto the Linux file tree.

#include <map>
#include <optional>
#include <string>

namespace platform {

class WinPath {
public:
    // Drive letter (upper case, no colon) to the folder it stands for. The default table maps C
    // to "/"; VELUNDER_DRIVES="C=/srv/c;D=/mnt/d" replaces it.
    static std::map<char, std::string> DriveTable();

    // Joins two parts with the native separator, as "%s\\%s" does on Windows.
    static std::string Join(const std::string& left, const std::string& right);

    // "C:\\a\\b" -> "<drive C>/a/b"; a path without a drive that starts with "/" or "\\" (no UNC)
    // is taken as a native path. UNC paths ("\\\\host\\share"), drive-relative paths ("C:a"),
    // relative paths and unknown drives give nullopt.
    static std::optional<std::string> ToNative(const std::string& windowsPath);
    static std::optional<std::string> ToNative(const std::string& windowsPath,
                                               const std::map<char, std::string>& drives);
};

}  // namespace platform
