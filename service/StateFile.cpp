/*
 * Swaps a small text file for a new version by writing a hidden sibling in the same folder and
 * renaming it over the old name.
 */
#include "service/StateFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "platform/linux/SafePath.h"

namespace service {

bool ReplaceStateFile(const std::string& folder, const std::string& name, const std::string& text) {
    using namespace platform::safepath;
    const platform::UniqueFd dir = OpenTrustedFolder(folder, Owners::RootOrSelf);
    if (!dir) return false;
    const std::string temporary = "." + name + ".new";
    const platform::UniqueFd fd =
        OpenFileIn(dir.Get(), temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!fd) return false;
    const bool written =
        write(fd.Get(), text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // A short write skips the rename, so the old file keeps its name and text. Both names lie in
    // one folder, which lets the rename replace the old entry in a single step.
    return written && renameat(dir.Get(), temporary.c_str(), dir.Get(), name.c_str()) == 0;
}

}  // namespace service
