/*
 * Checks the feedback form's rules apart from any window: stripping apostrophes from typed text,
 * deciding when the send button is enabled, and starting a flow. The flow tests write contact
 * values to an isolated registry, call BeginFeedbackFlow and look at which parts of the state were
 * cleared, reloaded or kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/SettingsKeys.h"
#include "maker/FeedbackForm.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::RegValue;

TEST(FeedbackFormTest, ApostrophesGoAndTheCaretStaysWhereTheFirstStood) {
    struct Case {
        std::u16string typed;
        std::u16string kept;
        // Index of the first apostrophe removed, or none if the text was left alone. Nothing
        // before that index moves, so it is also valid in the shortened text: "don't" gives 3.
        std::optional<std::size_t> caret;
    };
    const Case cases[] = {
        {u"no marks", u"no marks", std::nullopt},
        {u"", u"", std::nullopt},
        {u"don't", u"dont", 3},
        {u"'quoted' and 'more'", u"quoted and more", 0},
        {u"end'", u"end", 3},
        {u"'''", u"", 0},
        {u"caf\u00e9 \U0001F600'x", u"caf\u00e9 \U0001F600x", 7},  // UTF-16 units, as edits count
        {u"\u2019typographic\u2019 stays", u"\u2019typographic\u2019 stays", std::nullopt},
    };
    for (const auto& c : cases) {
        // A copy, because the function edits its argument in place.
        std::u16string text = c.typed;
        EXPECT_EQ(RemoveApostrophes(text), c.caret);
        EXPECT_EQ(text, c.kept);
    }
}

TEST(FeedbackFormTest, StrictRuleHoldsSendUntilAReplyIsPossible) {
    const FeedbackContact full{"Ann", "555-0100", "ann@example.com"};
    struct Case {
        const char* name;
        int category;
        bool contactChecked;
        FeedbackContact contact;
        // True enables the button, false disables it, and no value means the rule doesn't apply
        // and the button is left as it is.
        std::optional<bool> send;
    };
    const Case cases[] = {
        {"category 4, all given", 4, true, full, true},
        {"category 4, box cleared", 4, false, full, false},
        {"category 4, no name", 4, true, {"", "555-0100", "ann@example.com"}, false},
        {"category 4, no phone", 4, true, {"Ann", "", "ann@example.com"}, false},
        {"category 4, no e-mail", 4, true, {"Ann", "555-0100", ""}, false},
        {"category 4, bad e-mail", 4, true, {"Ann", "555-0100", "ann@example"}, false},
        {"category 5 keeps the template state", 5, false, {}, std::nullopt},
        {"category 6", 6, false, {}, std::nullopt},
        {"text without category", 1, false, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only category 4 is strict: it needs the contact box checked, a name, a phone number and
        // a valid e-mail address.
        EXPECT_EQ(StrictSendButtonState(StrictSendRuleFor(c.category), c.contactChecked, c.contact),
                  c.send);
    }
}

class FeedbackFlowStateTest : public ::testing::Test {
protected:
    static void SetTech(const char* name, const std::string& text) {
        platform::RegistryStore(platform::RegHive::LocalMachine)
            .SetValue(settings::kTechnicalDataKey, name, RegValue::Sz(text));
    }
    // Keeps the contact values written by a test apart from the real registry and from other
    // tests.
    testenv::IsolatedSystem system;
};

TEST_F(FeedbackFlowStateTest, ANewFlowClearsTheTextAndReloadsTheContact) {
    SetTech(settings::kName, "Ann Example");
    SetTech(settings::kEmail, "ann@example.com");
    FeedbackFlowState state;
    state.text = "old text";
    state.category = 5;
    // Old values in all three fields show that a missing one is emptied, as the phone is here, and
    // not left over from the last flow.
    state.contact = {"stale", "stale", "stale"};
    state.dataConsent = 0;
    state.contactWanted = 1;

    BeginFeedbackFlow(state);

    EXPECT_EQ(state.text, "");
    EXPECT_EQ(state.category, 0);
    EXPECT_EQ(state.contact.name, "Ann Example");
    EXPECT_EQ(state.contact.phone, "");  // absent
    EXPECT_EQ(state.contact.email, "ann@example.com");
    // The user's last choices stay for the whole run of the program.
    EXPECT_EQ(state.dataConsent, 0);
    EXPECT_EQ(state.contactWanted, 1);
}

TEST_F(FeedbackFlowStateTest, ContactTooLongForItsBufferCountsAsUnreadable) {
    // 499 characters load whole, while 500 come back as an empty text and not as a cut one.
    SetTech(settings::kName, std::string(499, 'n'));
    SetTech(settings::kPhone, std::string(500, 'p'));
    FeedbackFlowState state;
    BeginFeedbackFlow(state);
    EXPECT_EQ(state.contact.name, std::string(499, 'n'));
    EXPECT_EQ(state.contact.phone, "");
}

TEST_F(FeedbackFlowStateTest, SavedContactIsWhatTheNextFlowLoads) {
    SaveFeedbackContact({"Bo", "+49 30 1234", "bo@example.org"});
    // A fresh state, so the values can only have come from what was saved.
    FeedbackFlowState state;
    BeginFeedbackFlow(state);
    EXPECT_EQ(state.contact.name, "Bo");
    EXPECT_EQ(state.contact.phone, "+49 30 1234");
    EXPECT_EQ(state.contact.email, "bo@example.org");
}

}  // namespace
