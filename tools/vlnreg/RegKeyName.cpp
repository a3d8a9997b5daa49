/*
 * Converts between the written form of a key and its hive and path; the root is matched in folded
 * form, and Display puts the long root name back in front.
 */
#include "tools/vlnreg/RegKeyName.h"

#include "platform/RegKeyPath.h"

using platform::RegHive;
using platform::RegKeyPath;

std::optional<RegKeyName> RegKeyName::Parse(const std::string& text) {
    const std::string root = RegKeyPath::Fold(text.substr(0, text.find('\\')));
    RegKeyName name;
    if (root == "hklm" || root == "hkey_local_machine") {
        name.hive = RegHive::LocalMachine;
    } else if (root == "hkcu" || root == "hkey_current_user") {
        name.hive = RegHive::CurrentUser;
    } else {
        return std::nullopt;
    }
    const std::size_t slash = text.find('\\');
    // Without a backslash the text is a root alone, so Split gets an empty path.
    const auto components =
        RegKeyPath::Split(slash == std::string::npos ? "" : text.substr(slash + 1));
    if (!components) return std::nullopt;
    name.path = RegKeyPath::Join(*components);
    return name;
}

const char* RegKeyName::RootName(RegHive hive) {
    return hive == RegHive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::string RegKeyName::Display() const {
    return path.empty() ? RootName(hive) : std::string(RootName(hive)) + "\\" + path;
}

RegKeyName RegKeyName::Child(const std::string& name) const {
    // Joining to the empty path of a root would leave a leading backslash.
    return {hive, path.empty() ? name : path + "\\" + name};
}
