/*
 * Holds the feedback flow's starting values and its send rule, with no window code. A flow begins
 * with contact data read from the registry, and saving writes the same values back, so the next
 * flow starts with them. The category picks a rule number, and that number decides whether Send
 * gets a state at all.
 */
#include "maker/FeedbackForm.h"

#include <algorithm>

#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "maker/EmailAddress.h"

namespace {

// The contact data as the Technical Data key stores it.
struct ContactValue {
    const char* name;
    std::string FeedbackContact::*field;
};
// Loading and saving both walk this table, so an entry added here is read and written under one
// name.
constexpr ContactValue kContactValues[] = {
    {settings::kName, &FeedbackContact::name},
    {settings::kPhone, &FeedbackContact::phone},
    {settings::kEmail, &FeedbackContact::email},
};

}  // namespace

void BeginFeedbackFlow(FeedbackFlowState& state) {
    state.text.clear();
    state.category = 0;
    CRegistryKey key(settings::kTechnicalDataKey, HKEY_LOCAL_MACHINE, false);
    for (const auto& value : kContactValues) {
        char buffer[500] = {};
        std::uint32_t size = sizeof(buffer);
        state.contact.*value.field = key.ReadString(value.name, buffer, &size) ? buffer : "";
    }
}

void SaveFeedbackContact(const FeedbackContact& contact) {
    CRegistryKey key(settings::kTechnicalDataKey, HKEY_LOCAL_MACHINE, true);
    for (const auto& value : kContactValues) {
        const std::string& text = contact.*value.field;
        // The size includes the closing NUL: "Ann" is written as 4 bytes.
        key.WriteString(value.name, text.c_str(), static_cast<std::uint32_t>(text.size() + 1));
    }
}

std::optional<std::size_t> RemoveApostrophes(std::u16string& text) {
    const std::size_t first = text.find(u'\'');
    if (first == std::u16string::npos) return std::nullopt;
    // Nothing before the first apostrophe can change, so compaction starts there: "it's Bob's"
    // becomes "its Bobs" and 2 is returned.
    text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(first), text.end(), u'\''),
               text.end());
    return first;
}

int StrictSendRuleFor(int category) { return category == 4 ? 1 : 0; }

std::optional<bool> StrictSendButtonState(int strictSendRule, bool contactChecked,
                                          const FeedbackContact& contact) {
    if (strictSendRule != 1) return std::nullopt;
    return contactChecked && !contact.name.empty() && !contact.phone.empty() &&
           !contact.email.empty() && IsValidEmail(contact.email);
}
