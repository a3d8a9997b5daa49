#include "records/PowerHistoryFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/linux/SafePath.h"
#include "records/RootDataFolder.h"

namespace powerhistory {
namespace {

namespace safepath = platform::safepath;

constexpr char kHistoryName[] = "history.dat";
// Every user's history window reads it; only the service writes it.
constexpr mode_t kHistoryMode = 0644;

platform::UniqueFd OpenIn(int folder) {
    platform::UniqueFd file =
        safepath::OpenFileIn(folder, kHistoryName, O_RDWR | O_CREAT, kHistoryMode);
    if (file && geteuid() == 0 && fchown(file.Get(), 0, 0) != 0) return platform::UniqueFd();
    return file;
}

}  // namespace

std::string RootHistoryPath() { return rootdata::FolderPath() + "/" + kHistoryName; }

std::unique_ptr<PowerHistoryWriter> OpenRootHistoryWriter(std::uint32_t capacity) {
    const platform::UniqueFd folder = rootdata::OpenFolder(true, safepath::Owners::RootOrSelf);
    if (!folder) return nullptr;
    PowerHistoryWriter::AttachError error;
    auto writer = PowerHistoryWriter::Attach(OpenIn(folder.Get()), capacity, &error);
    if (writer || error != PowerHistoryWriter::AttachError::Foreign) return writer;
    // Removed rather than emptied in place: a reader's mapping of the old file stays whole.
    const platform::UniqueFd foreign = safepath::OpenFileIn(folder.Get(), kHistoryName, O_RDONLY);
    if (!foreign || !safepath::UnlinkIfSame(folder.Get(), kHistoryName, foreign.Get())) {
        return nullptr;
    }
    return PowerHistoryWriter::Attach(OpenIn(folder.Get()), capacity);
}

}  // namespace powerhistory
