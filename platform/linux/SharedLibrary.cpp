#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

std::optional<SharedLibrary> SharedLibrary::Open(const char* fileName) {
    // RTLD_NOW: a library that lacks a function it needs fails here, as one more failed load,
    // rather than at some later call. RTLD_LOCAL: its names never stand in for the program's.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return std::nullopt;
    return SharedLibrary(handle);
}

void* SharedLibrary::Symbol(const char* name) const { return dlsym(m_handle, name); }

}  // namespace platform
