#pragma once
// The hibernation swap file itself: made whole (no holes, so the kernel can write the image
// straight to its blocks), given a swap header, found on its device, and removed again.

#include <cstdint>
#include <optional>
#include <string>

namespace platform::swapfile {

// Makes a new swap file of at least `bytes` (rounded up to whole pages): created with O_EXCL and
// without following links (an existing file or link at `path` is left alone and gives false),
// mode 0600, owned by root, every block allocated, a swap header on the first page. A file it
// made but could not finish is removed again.
bool Create(const std::string& path, std::uint64_t bytes);

// Where the file starts on its device, in pages: the kernel's resume offset for it. Asks the
// file system's extent map (FIEMAP), or its block map (FIBMAP) where that is all it offers.
std::optional<std::uint64_t> FirstPhysicalPage(const std::string& path);

// Removes `path` only when it is a regular file owned by root with no other name: never a link,
// and never a file someone else put there.
bool RemoveOwn(const std::string& path);

}  // namespace platform::swapfile
