/*
 * Decides whether root may change the store directly and otherwise turns the running process into
 * an unprivileged member of the store folder's group. The drop affects the whole process, so work
 * that needs root has to come before it.
 */
#include "tools/vlnreg/MachineStoreWriter.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/RegistryStoreTrust.h"

namespace {

// Used when the user database has no entry for nobody.
constexpr uid_t kNobodyFallback = 65534;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    // A bare file name lies in the current folder, and "/store" lies in "/", not in an empty path.
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool RootMustDropToChange(const std::string& storePath) {
    return geteuid() == 0 && !platform::RootMayChangeStoreAt(storePath);
}

bool DropToStoreGroup(const std::string& storePath, std::string* error) {
    const std::string folder = FolderOf(storePath);
    struct stat st {};
    // lstat does not follow a link, so a link in the folder's place fails the directory test
    // below.
    if (lstat(folder.c_str(), &st) != 0) {
        *error = folder + ": " + std::strerror(errno) + ".";
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = folder + ": not a folder.";
        return false;
    }
    if (st.st_gid == 0) {
        *error =
            "As root, vlnreg changes the machine settings only as a member of their "
            "folder's group, and " +
            folder + " belongs to the root group; run it as an administrator without sudo.";
        return false;
    }
    const struct passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : kNobodyFallback;
    const gid_t gid = st.st_gid;
    // The order matters: groups and gid are changed while the process is still root, since the uid
    // change takes that right away. The final setuid(0) has to fail; if it succeeds, root could be
    // regained and the drop is refused.
    if (setgroups(1, &gid) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0 ||
        setuid(0) == 0) {
        *error = std::string("cannot give up root to change the machine settings: ") +
                 std::strerror(errno) + ".";
        return false;
    }
    // A store or journal made here stays writable by the group, as the package leaves the store.
    umask(002);
    return true;
}
