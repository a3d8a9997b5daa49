// Notices the desktop could not take wait for it; an update in place never sounds.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tray/NoticeQueue.h"

namespace {

using tray::Notice;
using tray::NoticeQueue;
using tray::NoticeText;

// Drives a NoticeQueue against a FakeDesktop that records what it is asked to show and close. Add
// hands a text to the queue and Flush tries to deliver it through the Show callback, whose empty
// result means the desktop did not take it, so the text stays queued. The ID that Show returns is
// what the queue later uses to replace or close that bubble. The argument of Flush says whether
// sounds are allowed.
struct Shown {
    Notice notice;
    std::string body;
    std::uint32_t replaces;
    bool sound;
};

// A desktop that takes notices only while it is up, numbering them as a server does.
struct FakeDesktop {
    bool up = true;
    // Counts up before use, so the first bubble gets 1 and 0 is left to mean that no bubble is
    // replaced.
    std::uint32_t lastId = 0;
    std::vector<Shown> shown;
    std::vector<std::uint32_t> closed;

    NoticeQueue::Show Show() {
        // The callback holds a pointer to this object, so the desktop must outlive the queue; the
        // tests declare it first.
        return [this](const NoticeText& text, std::uint32_t replaces,
                      bool sound) -> std::optional<std::uint32_t> {
            if (!up) return std::nullopt;
            // Reached only while the desktop is up, so a refused notice leaves no entry in shown.
            shown.push_back({text.notice, text.body, replaces, sound});
            // A replaced bubble keeps its ID, and a new one takes the next number.
            return replaces ? replaces : ++lastId;
        };
    }

    NoticeQueue::Close Close() {
        return [this](std::uint32_t id) { closed.push_back(id); };
    }
};

NoticeText Text(Notice notice, std::string body, bool replaces, const char* sound = nullptr) {
    return {notice, "summary", std::move(body), "icon", sound, replaces};
}

TEST(NoticeQueueTest, WaitsForTheDesktopAndSendsOnlyTheNewestText) {
    FakeDesktop desktop;
    desktop.up = false;
    NoticeQueue queue(desktop.Show(), desktop.Close());
    queue.Add(Text(Notice::UtilityLost, "first", false, "power-unplug"));
    queue.Flush(true);
    queue.Add(Text(Notice::UtilityLost, "second", true, "power-unplug"));
    queue.Flush(true);
    EXPECT_FALSE(queue.Empty());
    desktop.up = true;
    queue.Flush(true);
    ASSERT_EQ(desktop.shown.size(), 1u);
    // Never shown before, so a new bubble with its sound, carrying the newest text.
    EXPECT_EQ(desktop.shown[0].body, "second");
    EXPECT_EQ(desktop.shown[0].replaces, 0u);
    EXPECT_TRUE(desktop.shown[0].sound);
    EXPECT_TRUE(queue.Empty());
}

TEST(NoticeQueueTest, UpdatesReplaceTheShownBubbleSilently) {
    FakeDesktop desktop;
    NoticeQueue queue(desktop.Show(), desktop.Close());
    queue.Add(Text(Notice::UtilityLost, "lost", false, "power-unplug"));
    queue.Add(Text(Notice::ProtectionStarting, "in 30 s", false, "dialog-warning"));
    queue.Flush(true);
    queue.Add(Text(Notice::ProtectionStarting, "in 27 s", true, "dialog-warning"));
    queue.Flush(true);
    ASSERT_EQ(desktop.shown.size(), 3u);
    // The power-lost bubble got ID 1 and the countdown ID 2. The update must carry 2, so the queue
    // has to remember an ID for each notice.
    EXPECT_EQ(desktop.shown[2].replaces, 2u);
    EXPECT_FALSE(desktop.shown[2].sound);
}

TEST(NoticeQueueTest, SoundsOnlyWhenAllowedAndUrgent) {
    FakeDesktop desktop;
    NoticeQueue queue(desktop.Show(), desktop.Close());
    // This text names a sound, so only the false given to Flush keeps it silent; the next one is
    // allowed to sound but names none.
    queue.Add(Text(Notice::UtilityLost, "quiet hours", false, "power-unplug"));
    queue.Flush(false);
    queue.Add(Text(Notice::UtilityBack, "not urgent", false));
    queue.Flush(true);
    ASSERT_EQ(desktop.shown.size(), 2u);
    EXPECT_FALSE(desktop.shown[0].sound);
    EXPECT_FALSE(desktop.shown[1].sound);
}

TEST(NoticeQueueTest, WithdrawsOnlyWhatWasShown) {
    FakeDesktop desktop;
    NoticeQueue queue(desktop.Show(), desktop.Close());
    NoticeText withdraw;
    withdraw.withdraw = true;
    withdraw.notice = Notice::UtilityLost;
    queue.Add(Text(Notice::UtilityLost, "lost", false, "power-unplug"));
    queue.Flush(true);
    queue.Add(withdraw);
    queue.Flush(true);
    EXPECT_EQ(desktop.closed, std::vector<std::uint32_t>{1});

    // Lost and back while the desktop was away: nothing to show, nothing to take away.
    desktop.up = false;
    queue.Add(Text(Notice::UtilityLost, "lost again", false, "power-unplug"));
    queue.Flush(true);
    queue.Add(withdraw);
    desktop.up = true;
    queue.Flush(true);
    // Both counts are still those of the first half: the text and its withdrawal cancelled out in
    // the queue.
    EXPECT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(desktop.closed.size(), 1u);
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
