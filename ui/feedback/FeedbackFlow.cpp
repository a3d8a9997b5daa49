/*
 * Runs the feedback dialogs in a loop, with FeedbackFlowState carrying the entries from one to the
 * next. RunFeedbackFlow owns the first screen; RunContactAndSend does the contact screen and one
 * post, and its Next value tells the loop where to go. Dialogs are built afresh for each round and
 * fill themselves from the state, which is how entries survive going back or a failed post.
 */
#include "ui/feedback/FeedbackFlow.h"

#include "maker/FeedbackBody.h"
#include "maker/FeedbackServer.h"
#include "maker/UsageRecorder.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/base/TemplateDialog.h"
#include "ui/feedback/CCustomerFeedback.h"
#include "ui/feedback/CCustomerFeedbackSc2.h"
#include "ui/feedback/CSendDataDlg.h"

namespace {

// Usage records of the flow.
constexpr std::uint8_t kUsageFeedbackVisit = 16;
constexpr std::uint8_t kUsageFeedback = 47;
constexpr std::uint8_t kUsageCancelledFirst = 65;
constexpr std::uint8_t kUsageCancelledContact = 66;
constexpr std::uint8_t kUsageSent = 67;
constexpr std::uint8_t kUsageSendFailed = 68;

std::string TextOf(int id) { return LoadText(id).toStdString(); }

// The screen the user answered on, as the flow goes on from it.
enum class Next { FirstScreen, ContactScreen, Done };

Next RunContactAndSend(FeedbackFlowState& state, UsageRecorder& usage, QWidget* parent,
                       const FeedbackTiming& timing) {
    // Set on every entry, since the user may have gone back and changed the topic. It must come
    // before the contact screen is built, because its constructor already applies the rule.
    state.strictSendRule = StrictSendRuleFor(state.category);
    {
        CCustomerFeedbackSc2 contact(state, parent);
        const int answer = ModalUi::Get().RunDialog(contact);
        if (answer == IDC_CONTACT_CANCEL || answer == kDialogNotShown) {
            usage.RecordAction(kUsageFeedback, kUsageCancelledContact);
            return Next::Done;
        }
        // Any answer other than Send leads back, not just the Back button.
        if (answer != IDC_CONTACT_SEND) return Next::FirstScreen;
    }

    state.body.clear();
    // Built anew for each attempt, so a retry carries the contact details as last edited.
    state.body = BuildFeedbackBody(state, TextOf);
    int sent = 0;
    {
        CSendDataDlg sending(ResolveFeedbackServer(), state.body, timing.tickInterval,
                             timing.postTimeout, parent);
        sent = ModalUi::Get().RunDialog(sending);
    }
    // Anything but IDOK counts as a failed post.
    state.sendResult = sent == IDOK ? 1 : 0;
    if (state.sendResult == 1) {
        usage.RecordAction(kUsageFeedback, kUsageSent);
        return Next::Done;
    }
    TemplateDialog error(IDD_FEEDBACK_SEND_ERROR, parent);
    ModalUi::Get().RunDialog(error);
    usage.RecordAction(kUsageFeedback, kUsageSendFailed);
    // The caller's inner loop opens the contact screen again, so the user can retry or cancel.
    return Next::ContactScreen;
}

}  // namespace

void RunFeedbackFlow(FeedbackFlowState& state, UsageRecorder& usage, QWidget* parent,
                     const FeedbackTiming& timing) {
    // Called once, outside the loop, so later rounds keep what the user entered.
    BeginFeedbackFlow(state);
    usage.RecordVisit(kUsageFeedbackVisit, kUsageFeedback);
    for (;;) {
        int answer = 0;
        {
            CCustomerFeedback first(state, parent);
            answer = ModalUi::Get().RunDialog(first);
        }
        if (answer == IDC_FEEDBACK_CANCEL || answer == kDialogNotShown) {
            usage.RecordAction(kUsageFeedback, kUsageCancelledFirst);
            return;
        }
        // Closed by Esc or the window's close button: the first screen again.
        if (answer != IDC_FEEDBACK_NEXT) continue;

        Next next = Next::ContactScreen;
        while (next == Next::ContactScreen) next = RunContactAndSend(state, usage, parent, timing);
        if (next == Next::Done) return;
    }
}
