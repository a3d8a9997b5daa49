#include "tray/NoticeQueue.h"

#include <algorithm>

namespace tray {

void NoticeQueue::Add(NoticeText text) {
    auto same = std::find_if(m_waiting.begin(), m_waiting.end(), [&](const NoticeText& waiting) {
        return waiting.notice == text.notice;
    });
    if (same == m_waiting.end()) {
        m_waiting.push_back(std::move(text));
        return;
    }
    // A notice never shown stays a new one (with its sound) when its text changes meanwhile.
    text.replacesShown = text.replacesShown && same->replacesShown;
    *same = std::move(text);
}

void NoticeQueue::Flush(bool soundAllowed) {
    while (!m_waiting.empty()) {
        const NoticeText& text = m_waiting.front();
        const auto shown = m_shownIds.find(text.notice);
        if (text.withdraw) {
            if (shown != m_shownIds.end()) {
                m_close(shown->second);
                m_shownIds.erase(shown);
            }
            m_waiting.erase(m_waiting.begin());
            continue;
        }
        const std::uint32_t replaces =
            text.replacesShown && shown != m_shownIds.end() ? shown->second : 0;
        // An update in place stays silent: a countdown must not sound at every step.
        const bool withSound = soundAllowed && text.sound && !text.replacesShown;
        const std::optional<std::uint32_t> id = m_show(text, replaces, withSound);
        if (!id) return;
        m_shownIds[text.notice] = *id;
        m_waiting.erase(m_waiting.begin());
    }
}

}  // namespace tray
