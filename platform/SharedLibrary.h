#pragma once
// A library opened by its file name when it is first needed, rather than linked to the program:
// a library that only a rarely used command needs (and everything that library links in turn)
// is then neither mapped nor relocated at every start. A library opened so stays loaded for the
// rest of the process, as the function pointers taken from it are kept.

#include <optional>

namespace platform {

class SharedLibrary {
public:
    // Nothing when no such library can be loaded (missing, or not one for this machine).
    static std::optional<SharedLibrary> Open(const char* fileName);

    // Points function at the library's function of that name; false when it has none.
    template <typename Function>
    bool Find(const char* name, Function*& function) const {
        function = reinterpret_cast<Function*>(Symbol(name));
        return function != nullptr;
    }

private:
    explicit SharedLibrary(void* handle) : m_handle(handle) {}
    void* Symbol(const char* name) const;

    void* m_handle;
};

}  // namespace platform
