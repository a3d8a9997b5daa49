#pragma once
// The second feedback screen: consent to send technical data, and contact details for an answer.
// For a problem report (the strict send rule) Send waits until a reply is possible.

#include "maker/FeedbackForm.h"
#include "ui/base/TemplateDialog.h"

class QCheckBox;
class QLineEdit;

class CCustomerFeedbackSc2 : public TemplateDialog {
    Q_OBJECT
public:
    // Closes with IDC_CONTACT_SEND, IDC_CONTACT_BACK (both store the controls' state into the
    // flow's state) or IDC_CONTACT_CANCEL (stores nothing).
    CCustomerFeedbackSc2(FeedbackFlowState& state, QWidget* parent = nullptr);

protected:
    void OnButton(int id) override;

private:
    void OnContactClicked();
    void OnEditChanged(QLineEdit& edit);
    void ApplyStrictSendRule();
    FeedbackContact ContactInControls() const;
    void StoreControls();

    FeedbackFlowState& m_state;
    QCheckBox* m_consent = nullptr;
    QCheckBox* m_contactWanted = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_email = nullptr;
};
