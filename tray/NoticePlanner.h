#pragma once
// Turns the observations of successive polls into the notices to show: one when a state begins
// or ends or an event comes, never again while the state lasts; a notice that follows its state
// is only replaced in place when its text changes, and taken away when the state ends.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tray/NoticeTable.h"

namespace tray {

struct NoticeText {
    Notice notice;
    std::string summary;
    std::string body;
    std::string icon;
    const char* sound = nullptr;  // set for urgent notices
    bool replacesShown = false;   // an update of this notice's bubble, not a new one
    bool withdraw = false;        // its state is over: the bubble goes (urgent ones never expire)
};

class NoticePlanner {
public:
    std::vector<NoticeText> Observe(const Observation& seen);

private:
    std::set<Condition> m_holding;
    bool m_seenUps = false;
    std::map<Notice, std::string> m_followedBody;  // the shown text of notices that follow a state
};

}  // namespace tray
