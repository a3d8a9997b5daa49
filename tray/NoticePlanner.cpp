#include "tray/NoticePlanner.h"

namespace tray {

namespace {

NoticeText TextOf(const NoticeRule& rule, const Observation& seen, bool replaces) {
    return {rule.notice, rule.summary, rule.body(seen), rule.icon, rule.sound, replaces};
}

}  // namespace

std::vector<NoticeText> NoticePlanner::Observe(const Observation& seen) {
    std::set<Condition> holding;
    for (const NoticeRule& rule : NoticeRules()) {
        const Condition condition = rule.condition;
        if (rule.trigger == Trigger::Event || holding.count(condition)) continue;
        // Without a UPS its values are unknown, not cleared: the power is not back because the
        // cable came loose, and a UPS seen for the first time is not "found again".
        bool holds = false;
        if (IsUpsCondition(condition) && !seen.present)
            holds = m_holding.count(condition) != 0;
        else if (condition == Condition::UpsMissing)
            holds = m_seenUps && !seen.present;
        else
            holds = ConditionHolds(condition, seen);
        if (holds) holding.insert(condition);
    }

    std::vector<NoticeText> notices;
    for (const NoticeRule& rule : NoticeRules()) {
        const bool was = m_holding.count(rule.condition) != 0;
        const bool is = holding.count(rule.condition) != 0;
        bool due = false;
        switch (rule.trigger) {
            case Trigger::Begins:
                due = is && !was;
                break;
            case Trigger::Ends:
                due = was && !is;
                break;
            case Trigger::Event:
                due = (seen.events & rule.event) != 0;
                break;
        }
        if (!rule.followsCondition) {
            if (due) notices.push_back(TextOf(rule, seen, false));
            continue;
        }
        if (!is) {
            if (m_followedBody.erase(rule.notice)) {
                NoticeText gone;
                gone.notice = rule.notice;
                gone.withdraw = true;
                notices.push_back(std::move(gone));
            }
            continue;
        }
        // A UPS that does not answer gives no news of its state, only texts of unknown values.
        if (!due && IsUpsCondition(rule.condition) && !seen.present) continue;
        NoticeText text = TextOf(rule, seen, !due);
        std::string& shown = m_followedBody[rule.notice];
        if (due || text.body != shown) {
            shown = text.body;
            notices.push_back(std::move(text));
        }
    }
    m_holding = std::move(holding);
    if (seen.present) m_seenUps = true;
    return notices;
}

}  // namespace tray
