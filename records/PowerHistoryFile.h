#pragma once
// Where the power history lies and how its one writer, the UPS service, opens it: like the
// event log, root's file in root's folder, opened without following a link at any step.

#include <memory>
#include <string>

#include "records/PowerHistoryWriter.h"

namespace powerhistory {

// /var/lib/velunder/history.dat below the system root.
std::string RootHistoryPath();

// The writer of that file (root:root 0644, its folder made root:root 0755 when missing). A file
// of another layout at the name is replaced: nobody else writes there, and nothing can read it.
// A process that is not root (a test's service in its own system root) keeps to folders of its
// own user in the same way. Null when the folder or the file cannot be trusted or written.
std::unique_ptr<PowerHistoryWriter> OpenRootHistoryWriter(
    std::uint32_t capacity = kDefaultCapacity);

}  // namespace powerhistory
