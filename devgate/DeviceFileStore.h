#pragma once
// The device file on disk: a cheap check for change, reading, and read-modify-write that other
// processes never see half done.

#include <sys/types.h>

#include <ctime>
#include <functional>
#include <string>

#include "devgate/DeviceFile.h"

namespace devgate {

enum class FileStatus { Ok, Missing, Unreadable };

// Identifies one version of the file: a rename gives a new inode, an edit in place a new size or
// modification time.
struct FileSignature {
    bool operator==(const FileSignature&) const = default;

    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;
};

class DeviceFileStore {
public:
    explicit DeviceFileStore(std::string path) : m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }

    FileStatus Probe(FileSignature* signature) const;
    FileStatus Load(DeviceFile* file, FileSignature* signature) const;
    // Applies change to the file as it is now, under a lock that other writers of the file take
    // too, and replaces it by rename. A missing file starts as whenMissing, or when that is null
    // the update fails with Missing. An unchanged text is not written. On failure the file is
    // untouched and error says why.
    FileStatus Update(const DeviceFile* whenMissing, const std::function<void(DeviceFile&)>& change,
                      DeviceFile* result, FileSignature* signature, std::string* error) const;

private:
    std::string m_path;
};

}  // namespace devgate
