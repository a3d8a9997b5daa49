#include "ui/controls/CTextControl.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/controls/ControlStyle.h"
#include "ui/controls/DisabledText.h"

CTextControl::CTextControl(const Look& look) : m_look(look) {
    if (m_look.handCursor) setCursor(Qt::PointingHandCursor);
}

void CTextControl::Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent,
                          int id, bool bold) {
    m_text = text;
    m_bold = bold;
    m_alignment = TextAlignment(style);
    m_notify = style & ctlstyle::Notify;
    // Texts that neither take the pointer nor report clicks let it through to the page.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(m_look.client || m_notify));
    PlaceControl(this, style, rect, parent, id);
    RemakeFont();
}

void CTextControl::SetText(const QString& text) {
    // Pages set their texts at every poll; only a changed text is worth a repaint.
    if (text == m_text) return;
    m_text = text;
    update();
}

void CTextControl::RemakeFont() {
    m_font = ChooseFont();
    setFont(MakeFont(m_font));
    update();
}

void CTextControl::SetTextColor(const QColor& colour) {
    m_look.text = colour;
    update();
}

void CTextControl::SetGroundColor(const QColor& colour) {
    m_look.ground = colour;
    update();
}

void CTextControl::SetFilled(bool filled) {
    m_look.filled = filled;
    update();
}

void CTextControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_look.filled) painter.fillRect(rect(), m_look.ground);
    const int flags = m_alignment | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    if (!isEnabled()) {
        DrawDisabledText(painter, rect(), flags, m_text);
        return;
    }
    painter.setPen(m_look.text);
    painter.drawText(rect(), flags, m_text);
}

// A text that takes the pointer keeps its clicks from the page below it; the second click of a
// double click is reported as such, not as another click.
void CTextControl::mousePressEvent(QMouseEvent* event) {
    if (m_notify && event->button() == Qt::LeftButton) SendCommand(this, kStnClicked);
    event->accept();
}

void CTextControl::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_notify && event->button() == Qt::LeftButton) SendCommand(this, kStnDblClk);
    event->accept();
}
