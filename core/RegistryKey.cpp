#include "core/RegistryKey.h"

#include <algorithm>
#include <cstring>
#include <utility>

using platform::RegistryStore;
using platform::RegResult;
using platform::RegValue;
using platform::RegWait;

CRegistryKey::CRegistryKey(const char* path, RegRoot root, bool create)
    : m_path{}, m_root(root), m_state(NotOpen) {
    std::strncpy(m_path, path ? path : "", sizeof(m_path) - 1);
    if (Reopen(RegWait::Brief)) {
        // An existing key opens without a write, so that opening it at every tick does not take
        // the store's write lock.
        m_state = Opened;
    } else if (create) {
        m_handle = std::make_unique<RegistryStore>(m_root);
        bool created = false;
        if (m_handle->CreateKey(m_path, &created) == RegResult::Ok) {
            m_state = created ? Created : Opened;
            m_busy = false;
        } else {
            m_handle.reset();
        }
    }
}

CRegistryKey::~CRegistryKey() { CloseHandle(); }

void CRegistryKey::CloseHandle() { m_handle.reset(); }

bool CRegistryKey::Reopen(RegWait wait) {
    CloseHandle();
    auto store = std::make_unique<RegistryStore>(m_root);
    bool exists = false;
    const RegResult run = store->Read(
        [&](platform::RegTransaction& t) {
            exists = t.KeyExists(m_path);
            return true;
        },
        wait);
    m_busy = run == RegResult::Busy;
    m_metBusy = m_metBusy || m_busy;
    if (run != RegResult::Ok || !exists) return false;
    m_handle = std::move(store);
    return true;
}

bool CRegistryKey::Get(const char* name, RegValue* out) {
    RegResult found = RegResult::NotFound;
    const RegResult run = m_handle->Read(
        [&](platform::RegTransaction& t) {
            found = t.GetValue(m_path, name ? name : "", out);
            return true;
        },
        RegWait::Brief);
    m_busy = run == RegResult::Busy;
    m_metBusy = m_metBusy || m_busy;
    return run == RegResult::Ok && found == RegResult::Ok;
}

bool CRegistryKey::ReadDword(const char* name, std::uint32_t* value) {
    if (m_state == NotOpen || !m_handle || !value) return false;
    RegValue stored;
    return Get(name, &stored) && DwordFromValue(stored, value);
}

bool CRegistryKey::DwordFromValue(const RegValue& stored, std::uint32_t* value) {
    // The query has room for 4 bytes and ignores the stored type: shorter data fills the low
    // bytes and leaves the rest as the caller preset them; longer data does not fit and fails.
    if (stored.data.size() > sizeof(*value)) return false;
    unsigned char bytes[sizeof(*value)];
    for (std::size_t i = 0; i < sizeof(bytes); ++i) bytes[i] = (*value >> (8 * i)) & 0xFF;
    std::copy(stored.data.begin(), stored.data.end(), bytes);
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < sizeof(bytes); ++i) result |= std::uint32_t{bytes[i]} << (8 * i);
    *value = result;
    return true;
}

bool CRegistryKey::ReadDword(const char* name, std::int32_t* value) {
    if (!value) return false;
    auto raw = static_cast<std::uint32_t>(*value);
    if (!ReadDword(name, &raw)) return false;
    *value = static_cast<std::int32_t>(raw);
    return true;
}

bool CRegistryKey::ReadString(const char* name, char* buffer, std::uint32_t* size) {
    if (m_state == NotOpen || !m_handle || !buffer || !size) return false;
    RegValue stored;
    return Get(name, &stored) && StringFromValue(std::move(stored), buffer, size);
}

bool CRegistryKey::StringFromValue(RegValue stored, char* buffer, std::uint32_t* size) {
    // Callers treat the buffer as a C string, so a value stored without its terminating NUL
    // gets one; a value that cannot be stored with it does not fit.
    std::vector<std::uint8_t> data = std::move(stored.data);
    if (data.empty() || data.back() != 0) data.push_back(0);
    if (data.size() > *size) {
        *size = static_cast<std::uint32_t>(data.size());
        return false;
    }
    std::memcpy(buffer, data.data(), data.size());
    *size = static_cast<std::uint32_t>(data.size());
    return true;
}

bool CRegistryKey::ReadString260(const char* name, char* buffer) {
    std::uint32_t size = 260;
    return ReadString(name, buffer, &size);
}

bool CRegistryKey::WriteDword(const char* name, std::uint32_t value) {
    if (m_state == NotOpen) return false;
    return SetValue(name, RegValue::Dword(value));
}

bool CRegistryKey::WriteString(const char* name, const char* text, std::uint32_t byteCount) {
    if (m_state == NotOpen || !text) return false;
    // Never read past the text's own terminating NUL, whatever count the caller passed.
    const std::size_t available = std::strlen(text) + 1;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t count = std::min<std::size_t>(byteCount, available);
    return SetValue(name, RegValue{platform::RegType::Sz, {bytes, bytes + count}});
}

bool CRegistryKey::SetValue(const char* name, const platform::RegValue& value) {
    // A write closes the read handle, sets the value through a fresh one and opens the key again,
    // so that the object reads the value it wrote. A change waits for the store as long as it
    // allows: the value is one somebody chose.
    const bool written =
        Reopen(RegWait::Full) && m_handle->SetValue(m_path, name, value) == RegResult::Ok;
    Reopen(RegWait::Full);
    return written;
}
