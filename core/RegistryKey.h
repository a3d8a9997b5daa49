#pragma once
// One registry key opened for the length of one operation. Failures are silent: a read that fails
// leaves the caller's variable as the caller preset it. Opening and reading wait only a moment
// for a store another program keeps locked, and Busy() then tells the caller that nothing is
// known (which is not the same as a missing value); writes wait as long as the store allows.

#include <cstdint>
#include <memory>

#include "platform/RegistryStore.h"

typedef platform::RegHive RegRoot;
constexpr RegRoot HKEY_LOCAL_MACHINE = platform::RegHive::LocalMachine;
constexpr RegRoot HKEY_CURRENT_USER = platform::RegHive::CurrentUser;

class CRegistryKey {
public:
    enum State : std::uint32_t { NotOpen = 0, Created = 1, Opened = 2 };

    // With create, creates or opens the key with full access; without, opens it read-only.
    CRegistryKey(const char* path, RegRoot root, bool create);
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // At most 4 bytes of the value whatever its stored type; a longer value fails.
    bool ReadDword(const char* name, std::uint32_t* value);
    bool ReadDword(const char* name, std::int32_t* value);
    // *size is the buffer's size in bytes on entry and the bytes stored (NUL included) on return.
    bool ReadString(const char* name, char* buffer, std::uint32_t* size);
    bool ReadString260(const char* name, char* buffer);
    bool WriteDword(const char* name, std::uint32_t value);
    bool WriteString(const char* name, const char* text, std::uint32_t byteCount);

    // The conversions of ReadDword and ReadString, for a value read in a transaction of the
    // caller's own (several values from one read of the store).
    static bool DwordFromValue(const platform::RegValue& stored, std::uint32_t* value);
    static bool StringFromValue(platform::RegValue stored, char* buffer, std::uint32_t* size);

    std::uint32_t GetState() const { return m_state; }
    // The last open or read met a store another program keeps locked: the caller keeps the
    // answer it had and derives no write from this one.
    bool Busy() const { return m_busy; }
    // Some open or read of this object met such a store: what it read is not the whole answer.
    bool MetBusyStore() const { return m_metBusy; }

private:
    bool Reopen(platform::RegWait wait);
    bool Get(const char* name, platform::RegValue* out);
    bool SetValue(const char* name, const platform::RegValue& value);
    void CloseHandle();

    char m_path[260];
    RegRoot m_root;
    std::unique_ptr<platform::RegistryStore> m_handle;  // open handle, null when not open
    std::uint32_t m_state;
    bool m_busy = false;
    bool m_metBusy = false;
};
