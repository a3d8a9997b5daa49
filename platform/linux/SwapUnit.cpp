/*
 * Registers, checks and removes a systemd swap unit made of two parts: the unit file and the link
 * in the wants folder that enables it. Both the writer and the check build the expected text and
 * link target from the same helpers, so they agree byte for byte. Folders are opened through
 * safepath, and the work inside them is done relative to those descriptors.
 */
#include "platform/linux/SwapUnit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/PowerInfo.h"
#include "platform/linux/SafePath.h"

namespace platform::swapunit {
namespace {

constexpr const char* kUnitFolder = "/etc/systemd/system";
constexpr const char* kWantsName = "swap.target.wants";
// The running user stands in for root where tests keep a fake system root of their own.
constexpr auto kOwners = safepath::Owners::RootOrSelf;

// Changing a single byte here makes IsRegistered answer false for units already installed, until
// Register writes them again.
std::string UnitText() {
    return std::string(
               "# Written by Dormex: switches the hibernation file on at every boot, so that the\n"
               "# kernel can write its image there and resume from it.\n"
               "[Unit]\n"
               "Description=Velunder hibernation file\n"
               "\n"
               "[Swap]\n"
               "What=") +
           kHibernationFile +
           "\n"
           "\n"
           "[Install]\n"
           "WantedBy=swap.target\n";
}

// Where the link points: the unit by its installed path, as systemctl writes it.
std::string LinkTarget() { return std::string(kUnitFolder) + "/" + kUnitName; }

// A name already gone counts as removed, so removal can be repeated and a first registration
// passes.
bool Removed(int folder, const char* name) {
    return unlinkat(folder, name, 0) == 0 || errno == ENOENT;
}

}  // namespace

// The order matters: the unit is written whole and synced before the link is made, so a failure on
// the way never enables a half-written unit.
bool Register(const std::string& root) {
    const UniqueFd units = safepath::OpenTrustedFolder(root + kUnitFolder, kOwners);
    if (!units) return false;
    const std::string text = UnitText();
    const UniqueFd unit =
        safepath::OpenFileIn(units.Get(), kUnitName, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!unit || write(unit.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        fsync(unit.Get()) != 0) {
        return false;
    }
    // A folder that already exists is fine here, since opening it next checks its owner and mode
    // whoever made it.
    if (mkdirat(units.Get(), kWantsName, 0755) != 0 && errno != EEXIST) return false;
    const UniqueFd wants =
        safepath::OpenTrustedFolder(root + kUnitFolder + "/" + kWantsName, kOwners);
    // symlinkat fails when the name exists, so an old link is removed first; this lets Register
    // run again over an earlier registration.
    return wants && Removed(wants.Get(), kUnitName) &&
           symlinkat(LinkTarget().c_str(), wants.Get(), kUnitName) == 0;
}

bool IsRegistered(const std::string& root) {
    const UniqueFd units = safepath::OpenTrustedFolder(root + kUnitFolder, kOwners);
    const UniqueFd wants =
        safepath::OpenTrustedFolder(root + kUnitFolder + "/" + kWantsName, kOwners);
    if (!units || !wants) return false;
    const UniqueFd unit = safepath::OpenFileIn(units.Get(), kUnitName, O_RDONLY);
    const std::string expected = UnitText();
    // One byte of room beyond the expected text exposes a longer file: with 200 bytes expected, a
    // file of 230 reads as 201 and does not match.
    std::string text(expected.size() + 1, '\0');
    const ssize_t got = unit ? read(unit.Get(), text.data(), text.size()) : -1;
    char link[256] = {};
    const ssize_t linkSize = readlinkat(wants.Get(), kUnitName, link, sizeof link);
    return got == static_cast<ssize_t>(expected.size()) &&
           text.compare(0, expected.size(), expected) == 0 &&
           std::string(link, linkSize > 0 ? static_cast<std::size_t>(linkSize) : 0) == LinkTarget();
}

// The link goes first, so that it is not left pointing at a removed unit. A missing folder means
// there is nothing to remove.
bool Unregister(const std::string& root) {
    bool ok = true;
    if (const UniqueFd wants =
            safepath::OpenTrustedFolder(root + kUnitFolder + "/" + kWantsName, kOwners)) {
        ok = Removed(wants.Get(), kUnitName);
    } else {
        ok = errno == ENOENT;
    }
    if (const UniqueFd units = safepath::OpenTrustedFolder(root + kUnitFolder, kOwners)) {
        // Removed stands before `ok` so that the unit is still removed when the link could not be.
        ok = Removed(units.Get(), kUnitName) && ok;
    } else {
        ok = errno == ENOENT && ok;
    }
    return ok;
}

}  // namespace platform::swapunit
