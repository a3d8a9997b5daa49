#pragma once
// What the feedback screens keep and decide, apart from their windows: the flow's state, the
// removal of apostrophes from typed text, and the rule that holds back Send until a reply is
// possible.

#include <cstddef>
#include <optional>
#include <string>

struct FeedbackContact {
    std::string name;
    std::string phone;
    std::string email;
};

// Kept by the application for the whole run; consent and contact wanted keep the user's last
// choice between flows.
struct FeedbackFlowState {
    std::string text;
    int category = 0;  // 0 none chosen yet, 1 text without a category, 4, 5 or 6 by radio button
    FeedbackContact contact;
    int dataConsent = 1;
    int contactWanted = 0;
    int strictSendRule = 0;
    std::string body;
    int sendResult = 0;
};

// A new flow: empty text, no category, and the contact data stored for the computer (each empty
// when it cannot be read).
void BeginFeedbackFlow(FeedbackFlowState& state);

// Stores the contact data for the next flows (when the user sends with the contact box checked).
// Silent on failure, as only administrators may write the machine's settings.
void SaveFeedbackContact(const FeedbackContact& contact);

// Removes every apostrophe from an edit's text (the maker's server cannot take them). Returns the
// caret position, where the first apostrophe stood, when the text changed; nullopt when it held
// none. UTF-16, the unit of an edit control's positions.
std::optional<std::size_t> RemoveApostrophes(std::u16string& text);

// 1 for the category that asks for an answer (4), else 0.
int StrictSendRuleFor(int category);

// The state of Send after the contact box or an edit of the contact screen changed: nullopt
// while the rule is 0 (the button keeps its template state); otherwise enabled exactly when the
// contact box is checked, all three fields are filled and the e-mail address is valid.
std::optional<bool> StrictSendButtonState(int strictSendRule, bool contactChecked,
                                          const FeedbackContact& contact);
