/*
 * Fills the topic and message controls from the flow's state, corrects the message on each change,
 * and writes both back to the state on Next. The state outlives the dialog by reference, so a
 * screen built later from it shows the same entries. The rows of kCategories tie radio buttons to
 * category numbers in both directions.
 */
#include "ui/feedback/CCustomerFeedback.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextCursor>

#include "ui/base/ResourceIds.h"
#include "ui/feedback/ApostropheFilter.h"

namespace {

struct CategoryButton {
    int id;
    int category;
};
constexpr CategoryButton kCategories[] = {
    {IDC_CATEGORY_PROBLEM, 4}, {IDC_CATEGORY_SUGGESTION, 5}, {IDC_CATEGORY_OTHER, 6}};
// A message typed without choosing a topic.
constexpr int kCategoryNone = 1;

}  // namespace

CCustomerFeedback::CCustomerFeedback(FeedbackFlowState& state, QWidget* parent)
    : TemplateDialog(IDD_FEEDBACK, parent), m_state(state) {
    m_text = ControlAs<QPlainTextEdit>(IDC_FEEDBACK_TEXT);
    auto* next = ControlAs<QPushButton>(IDC_FEEDBACK_NEXT);
    if (!m_text || !next) return;

    // A stored kCategoryNone becomes 0, which matches no row of kCategories, so no radio button is
    // checked and the enabling below is skipped.
    if (m_state.category == kCategoryNone) m_state.category = 0;
    for (const CategoryButton& c : kCategories) {
        auto* radio = ControlAs<QRadioButton>(c.id);
        if (!radio) continue;
        radio->setChecked(c.category == m_state.category);
        connect(radio, &QRadioButton::clicked, this, [this] { m_text->setEnabled(true); });
    }
    // Filled before the connect, so the stored text does not run through OnTextChanged.
    m_text->setPlainText(QString::fromStdString(m_state.text));
    connect(m_text, &QPlainTextEdit::textChanged, this, &CCustomerFeedback::OnTextChanged);
    if (m_state.category != 0) {
        m_text->setEnabled(true);
        next->setEnabled(true);
    }
}

void CCustomerFeedback::OnTextChanged() {
    if (RemoveApostrophesFrom(*m_text)) return;  // the change that removed them comes back here
    QString text = m_text->toPlainText();
    // A text of 8002 units is cut to 8001. Setting it raises textChanged again, and that nested
    // call passes this test and updates Next, hence the plain return.
    if (text.size() > kMaxTextLength) {
        text.truncate(kMaxTextLength);
        m_text->setPlainText(text);
        m_text->moveCursor(QTextCursor::End);
        return;
    }
    if (QWidget* next = Control(IDC_FEEDBACK_NEXT)) next->setEnabled(!text.isEmpty());
}

int CCustomerFeedback::CheckedCategory() const {
    for (const CategoryButton& c : kCategories) {
        auto* radio = ControlAs<QRadioButton>(c.id);
        if (radio && radio->isChecked()) return c.category;
    }
    return kCategoryNone;
}

void CCustomerFeedback::OnButton(int id) {
    // m_text is null if the template did not supply it; then the state stays as it was.
    if (id == IDC_FEEDBACK_NEXT && m_text) {
        m_state.category = CheckedCategory();
        m_state.text = m_text->toPlainText().toStdString();
    }
    TemplateDialog::OnButton(id);
}
