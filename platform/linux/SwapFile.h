#pragma once
// The hibernation swap file itself, always handled through descriptors: its root-only folder
// (made when missing), the file made whole (no holes, so the kernel can write the image straight
// to its blocks) with a swap header, found on its device, and removed again. Once made or opened,
// the file is the descriptor: whatever someone puts at its name afterwards is never acted on.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/UniqueFd.h"

namespace platform::swapfile {

// The folder at `path` (its parent must already be trusted), made root:root 0700 when missing.
// Fails when it is not a folder of root's (or of the running user's, for tests) that group and
// others can neither write nor enter.
UniqueFd OpenFolder(const std::string& path, bool create);

// Holds the folder's lock until the descriptor it returns is closed: one reserve or release at a
// time. Waits for another one to finish.
UniqueFd LockFolder(int folder);

// Makes a new swap file `name` in `folder` of at least `bytes` (rounded up to whole pages):
// created exclusively and without following links, mode 0600, owned by root, every block
// allocated, a swap header on the first page. An invalid descriptor when anything stands at the
// name or a step fails; a file it made but could not finish is removed again.
UniqueFd Create(int folder, const std::string& name, std::uint64_t bytes);

// Opens the existing file `name` for reading when it is root's own regular file, 0600, with no
// other name: never a link, and never a file someone else put there.
UniqueFd OpenOwn(int folder, const std::string& name);

// The path by which the kernel reaches the very file behind `fd`, whatever its name now.
std::string DescriptorPath(int fd);

// True while `name` in `folder` is the file behind `fd`.
bool NameIsFile(int folder, const std::string& name, int fd);

// Where the file starts on its device, in pages: the kernel's resume offset for it. Asks the
// file system's extent map (FIEMAP), or its block map (FIBMAP) where that is all it offers.
std::optional<std::uint64_t> FirstPhysicalPage(int fd);

// The size in bytes of the file behind `fd`.
std::optional<std::uint64_t> Size(int fd);

}  // namespace platform::swapfile
