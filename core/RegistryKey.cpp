#include "core/RegistryKey.h"

#include <algorithm>
#include <cstring>

using platform::RegistryStore;
using platform::RegResult;
using platform::RegValue;

CRegistryKey::CRegistryKey(const char* path, RegRoot root, bool create)
    : m_path{}, m_root(root), m_state(NotOpen) {
    std::strncpy(m_path, path ? path : "", sizeof(m_path) - 1);
    if (create) {
        m_handle = std::make_unique<RegistryStore>(m_root);
        bool created = false;
        if (m_handle->CreateKey(m_path, &created) == RegResult::Ok) {
            m_state = created ? Created : Opened;
        } else {
            m_handle.reset();
        }
    } else if (Reopen()) {
        m_state = Opened;
    }
}

CRegistryKey::~CRegistryKey() { CloseHandle(); }

void CRegistryKey::CloseHandle() { m_handle.reset(); }

bool CRegistryKey::Reopen() {
    CloseHandle();
    auto store = std::make_unique<RegistryStore>(m_root);
    if (!store->KeyExists(m_path)) return false;
    m_handle = std::move(store);
    return true;
}

bool CRegistryKey::ReadDword(const char* name, std::uint32_t* value) {
    if (m_state == NotOpen || !m_handle || !value) return false;
    RegValue stored;
    if (m_handle->GetValue(m_path, name, &stored) != RegResult::Ok) return false;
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
    if (m_handle->GetValue(m_path, name, &stored) != RegResult::Ok) return false;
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
    // so that the object reads the value it wrote.
    const bool written = Reopen() && m_handle->SetValue(m_path, name, value) == RegResult::Ok;
    Reopen();
    return written;
}
