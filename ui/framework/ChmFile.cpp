/*
 * Looks up topics and pictures by name in a compiled help file through chmlib and returns their
 * bytes whole, using one handle that stays open until the object is destroyed.
 */
#include "ui/framework/ChmFile.h"

#include <chm_lib.h>

namespace {
// Help topics are small pages; anything larger is not one of ours and is not loaded.
constexpr LONGUINT64 kLargestObject = 16 * 1024 * 1024;
}  // namespace

std::unique_ptr<ChmFile> ChmFile::Open(const std::string& path) {
    chmFile* handle = chm_open(path.c_str());
    if (!handle) return nullptr;
    return std::unique_ptr<ChmFile>(new ChmFile(handle));
}

ChmFile::~ChmFile() { chm_close(m_handle); }

std::optional<std::string> ChmFile::Read(const std::string& objectName) const {
    // chmlib names objects from the root, so "ov_ra_1.html" is looked up as "/ov_ra_1.html".
    const std::string path = objectName.starts_with('/') ? objectName : "/" + objectName;
    chmUnitInfo unit{};
    if (chm_resolve_object(m_handle, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS) {
        return std::nullopt;
    }
    // Checked before the buffer is allocated, since the length comes from the file.
    if (unit.length > kLargestObject) return std::nullopt;
    std::string bytes(static_cast<size_t>(unit.length), '\0');
    const LONGINT64 got =
        chm_retrieve_object(m_handle, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(unit.length));
    // A short read counts as failure, not as partial content.
    if (got != static_cast<LONGINT64>(unit.length)) return std::nullopt;
    return bytes;
}
