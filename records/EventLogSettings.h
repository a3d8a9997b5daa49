#pragma once
// What the settings say about the event log: the file (ImagePath) and the largest size (MaxSize,
// KiB) under the Eventlogging key. Both come from one read of the store, so that they agree and a
// log operation costs one look at the store; they are read afresh for every operation, so a
// change another program made shows at the next one.

#include <cstdint>
#include <optional>
#include <string>

struct EventLogSettings {
    static constexpr std::uint32_t kDefaultMaxSizeKiB = 16;

    // The native path; nullopt when ImagePath cannot be read now, is empty or names no place here.
    std::optional<std::string> path;
    // kDefaultMaxSizeKiB when MaxSize is missing or too long for a DWORD.
    std::uint32_t maxSizeKiB = kDefaultMaxSizeKiB;

    // The file and the limit. A limit that cannot be read now is not the default: no record may
    // be dropped for it, so the path counts as unreadable too.
    static EventLogSettings Read(const std::string& keyPath);
    // The file alone.
    static std::optional<std::string> ReadPath(const std::string& keyPath);
};
