#pragma once
// The first feedback screen: a topic by radio button and the message. Next stores both into the
// flow's state; Cancel ends the flow.

#include "maker/FeedbackForm.h"
#include "ui/base/TemplateDialog.h"

class QPlainTextEdit;

class CCustomerFeedback : public TemplateDialog {
    Q_OBJECT
public:
    // The whole message is kept and sent; longer text is cut as it is typed.
    static constexpr int kMaxTextLength = 8001;

    // Shows the state's category and text; closes with IDC_FEEDBACK_NEXT or IDC_FEEDBACK_CANCEL.
    CCustomerFeedback(FeedbackFlowState& state, QWidget* parent = nullptr);

protected:
    void OnButton(int id) override;

private:
    void OnTextChanged();
    int CheckedCategory() const;

    FeedbackFlowState& m_state;
    QPlainTextEdit* m_text = nullptr;
};
