#include "ui/framework/ChmFile.h"

#include <chm_lib.h>

#include <mutex>
#include <optional>

#include "platform/SharedLibrary.h"

namespace {

// Help topics are small pages; anything larger is not one of ours and is not loaded.
constexpr LONGUINT64 kLargestObject = 16 * 1024 * 1024;

// The help library is loaded when the first help page is opened, not at every start; the
// package depends on it by name, as no link records it.
constexpr char kChmLibraryFile[] = "libchm.so.1";

struct ChmFunctions {
    decltype(&chm_open) open = nullptr;
    decltype(&chm_close) close = nullptr;
    decltype(&chm_resolve_object) resolveObject = nullptr;
    decltype(&chm_retrieve_object) retrieveObject = nullptr;
};

// nullptr when the library cannot be loaded: then no help file opens.
const ChmFunctions* Chm() {
    static std::once_flag once;
    static std::optional<ChmFunctions> chm;
    std::call_once(once, [] {
        const auto library = platform::SharedLibrary::Open(kChmLibraryFile);
        if (!library) return;
        ChmFunctions found;
        if (library->Find("chm_open", found.open) && library->Find("chm_close", found.close) &&
            library->Find("chm_resolve_object", found.resolveObject) &&
            library->Find("chm_retrieve_object", found.retrieveObject)) {
            chm = found;
        }
    });
    return chm ? &*chm : nullptr;
}

}  // namespace

std::unique_ptr<ChmFile> ChmFile::Open(const std::string& path) {
    const ChmFunctions* chm = Chm();
    chmFile* handle = chm ? chm->open(path.c_str()) : nullptr;
    if (!handle) return nullptr;
    return std::unique_ptr<ChmFile>(new ChmFile(handle));
}

// A file was opened, so the library is loaded.
ChmFile::~ChmFile() { Chm()->close(m_handle); }

std::optional<std::string> ChmFile::Read(const std::string& objectName) const {
    const ChmFunctions& chm = *Chm();
    const std::string path = objectName.starts_with('/') ? objectName : "/" + objectName;
    chmUnitInfo unit{};
    if (chm.resolveObject(m_handle, path.c_str(), &unit) != CHM_RESOLVE_SUCCESS) {
        return std::nullopt;
    }
    if (unit.length > kLargestObject) return std::nullopt;
    std::string bytes(static_cast<size_t>(unit.length), '\0');
    const LONGINT64 got =
        chm.retrieveObject(m_handle, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                           static_cast<LONGINT64>(unit.length));
    if (got != static_cast<LONGINT64>(unit.length)) return std::nullopt;
    return bytes;
}
