#pragma once
// vlnreg run as root, about to change the machine store. SQLite creates and deletes the store's
// journal by name beside it; done as root in the store's group-writable folder, a link planted
// there by a group member would make root create or overwrite any file. So root changes the
// store directly only in a folder that root alone controls (a new store being seeded), and
// otherwise does the change as user nobody with the folder's group as its only group: the rights
// of any administrator, and no more.

#include <string>

// True when the change must be made as nobody of the store folder's group.
bool RootMustDropToChange(const std::string& storePath);

// Becomes nobody with only the group of the store's folder, for good. False with *error when that
// is not possible, or would not leave the process unprivileged (a folder of the root group).
bool DropToStoreGroup(const std::string& storePath, std::string* error);
