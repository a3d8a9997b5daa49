#pragma once
// The customer feedback from the user's first word to the post: the topic and message, the
// contact screen, the post with its progress dialog, and the error dialog that leads back to the
// contact screen. Every step leaves a usage record.

#include <chrono>

#include "maker/FeedbackForm.h"
#include "maker/FeedbackPost.h"

class QWidget;
class UsageRecorder;

struct FeedbackTiming {
    // The sending dialog looks at its post this often and gives up on the seventh look.
    std::chrono::milliseconds tickInterval = FeedbackSendWatch::kTickInterval;
    std::chrono::milliseconds postTimeout = kFeedbackPostTimeout;
};

// Runs until the user cancels or a post went out. The dialogs are modal over parent.
void RunFeedbackFlow(FeedbackFlowState& state, UsageRecorder& usage, QWidget* parent,
                     const FeedbackTiming& timing = {});
