#include "ui/feedback/CCustomerFeedbackSc2.h"

#include <QCheckBox>
#include <QLineEdit>

#include "ui/base/ResourceIds.h"
#include "ui/feedback/ApostropheFilter.h"

namespace {

constexpr int kMaxName = 100;
constexpr int kMaxPhone = 20;
constexpr int kMaxEmail = 100;
// What the contact strings are read with when the screen stores them.
constexpr qsizetype kStoredLength = 259;
// A stored value of exactly "0" stands for none and is not shown.
constexpr const char* kNoValue = "0";

std::string Stored(const QLineEdit& edit) { return edit.text().left(kStoredLength).toStdString(); }

}  // namespace

CCustomerFeedbackSc2::CCustomerFeedbackSc2(FeedbackFlowState& state, QWidget* parent)
    : TemplateDialog(IDD_FEEDBACK_CONTACT, parent), m_state(state) {
    m_consent = ControlAs<QCheckBox>(IDC_DATA_CONSENT);
    m_contactWanted = ControlAs<QCheckBox>(IDC_CONTACT_WANTED);
    m_name = ControlAs<QLineEdit>(IDC_CONTACT_NAME);
    m_phone = ControlAs<QLineEdit>(IDC_CONTACT_PHONE);
    m_email = ControlAs<QLineEdit>(IDC_CONTACT_EMAIL);
    if (!m_consent || !m_contactWanted || !m_name || !m_phone || !m_email) return;

    m_consent->setChecked(m_state.dataConsent == 1);
    if (m_state.contactWanted == 1) {
        m_contactWanted->setChecked(true);
        for (QLineEdit* edit : {m_name, m_phone, m_email}) edit->setEnabled(true);
    }
    connect(m_contactWanted, &QCheckBox::clicked, this, &CCustomerFeedbackSc2::OnContactClicked);

    const std::pair<QLineEdit*, const std::string*> fills[] = {
        {m_name, &m_state.contact.name},
        {m_phone, &m_state.contact.phone},
        {m_email, &m_state.contact.email},
    };
    for (const auto& [edit, value] : fills) {
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { OnEditChanged(*edit); });
        if (*value == kNoValue) continue;
        edit->setText(QString::fromStdString(*value));
        // Filling an edit is a change of it, even when the text stays empty: the strict rule
        // holds from the moment the screen opens.
        ApplyStrictSendRule();
    }
    m_name->setMaxLength(kMaxName);
    m_phone->setMaxLength(kMaxPhone);
    m_email->setMaxLength(kMaxEmail);
}

void CCustomerFeedbackSc2::OnContactClicked() {
    const bool wanted = m_contactWanted->isChecked();
    for (QLineEdit* edit : {m_name, m_phone, m_email}) edit->setEnabled(wanted);
    ApplyStrictSendRule();
}

void CCustomerFeedbackSc2::OnEditChanged(QLineEdit& edit) {
    if (RemoveApostrophesFrom(edit)) return;  // the change that removed them comes back here
    ApplyStrictSendRule();
}

void CCustomerFeedbackSc2::ApplyStrictSendRule() {
    const std::optional<bool> send = StrictSendButtonState(
        m_state.strictSendRule, m_contactWanted->isChecked(), ContactInControls());
    if (!send) return;
    if (QWidget* button = Control(IDC_CONTACT_SEND)) button->setEnabled(*send);
}

FeedbackContact CCustomerFeedbackSc2::ContactInControls() const {
    return {Stored(*m_name), Stored(*m_phone), Stored(*m_email)};
}

void CCustomerFeedbackSc2::StoreControls() {
    m_state.dataConsent = m_consent->isChecked() ? 1 : 0;
    m_state.contactWanted = m_contactWanted->isChecked() ? 1 : 0;
    m_state.contact = ContactInControls();
}

void CCustomerFeedbackSc2::OnButton(int id) {
    if (m_consent && (id == IDC_CONTACT_SEND || id == IDC_CONTACT_BACK)) {
        StoreControls();
        // The contact data is kept for the next feedback only when the user wants an answer.
        if (id == IDC_CONTACT_SEND && m_state.contactWanted == 1) {
            SaveFeedbackContact(m_state.contact);
        }
    }
    TemplateDialog::OnButton(id);
}
