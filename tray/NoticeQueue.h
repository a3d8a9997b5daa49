#pragma once
// Notices on their way to the desktop. A notice the desktop could not take (no notification
// server yet, or none any more) waits and is tried again at the next poll; a newer text of the
// same notice takes its place, so the user never gets a backlog of stale texts.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "tray/NoticePlanner.h"

namespace tray {

class NoticeQueue {
public:
    // Shows a notice, replacing the bubble replacesId (0: a new one); the bubble's id, or
    // nullopt when nobody took it.
    using Show = std::function<std::optional<std::uint32_t>(
        const NoticeText& text, std::uint32_t replacesId, bool withSound)>;

    // Takes a shown bubble away; the desktop's answer does not matter, as a server that does not
    // answer shows no bubble either.
    using Close = std::function<void(std::uint32_t id)>;

    NoticeQueue(Show show, Close close) : m_show(std::move(show)), m_close(std::move(close)) {}

    void Add(NoticeText text);
    // Shows what waits, in order, until the desktop refuses one.
    void Flush(bool soundAllowed);
    bool Empty() const { return m_waiting.empty(); }

private:
    Show m_show;
    Close m_close;
    std::vector<NoticeText> m_waiting;
    std::map<Notice, std::uint32_t> m_shownIds;
};

}  // namespace tray
