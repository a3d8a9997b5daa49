#pragma once
// The one capability the swap calls need (CAP_SYS_ADMIN), switched on in the effective set only
// while they are made.

namespace platform {

// Raises or drops CAP_SYS_ADMIN in the effective set. A capability the process is not permitted
// is left alone and counts as success: the swap call made without it then fails on its own.
// False only when reading or setting the process's capabilities fails.
bool SetSwapPrivilege(bool enabled);

}  // namespace platform
