#pragma once
// The start of a program that its caller may run with root's rights (set-user-id root for the
// administrators' group): nothing the caller set up before exec may steer what it does as root.

namespace dormex {

// Takes root's ids and no other groups when started set-user-id by someone else, so that the
// caller can neither signal it nor its children halfway and every file it makes is root's alone.
// Then, whoever started it: resource limits of root's own choosing (a file size limit would cut
// the swap file short; lifting it needs CAP_SYS_RESOURCE), default signal dispositions but for
// SIGXFSZ and SIGPIPE, which are ignored, an empty signal mask, umask 022, "/" as
// the working folder, and no open descriptor but standard input, output and error (each open,
// on /dev/null where the caller closed it, so that no file of ours takes its number). False when
// the ids could not be taken.
bool CleanStart();

}  // namespace dormex
