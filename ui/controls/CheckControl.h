#pragma once
// The common part of CCheckBox and CRadio: dark blue text on white in the list font, the whole
// window clickable, text over several lines with ctlstyle::MultiLine, and a click reported to the
// page as the command with the control's id. Without ctlstyle::AutoCheck the click leaves the
// check alone and the page sets it.

#include <QAbstractButton>
#include <QStyleOptionButton>

#include "ui/controls/CommandTarget.h"
#include "ui/controls/ControlStyle.h"

void PrepareCheckControl(QAbstractButton& button, const QString& text, unsigned style,
                         const QRect& rect, QWidget* parent, int id);
void PaintCheckControl(QAbstractButton& button, const QStyleOptionButton& option, bool multiLine);

template <class Button>
class CheckControl : public Button {
public:
    CheckControl() {
        QObject::connect(this, &QAbstractButton::clicked, this,
                         [this] { SendCommand(this, kBnClicked); });
    }

    void Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id) {
        m_autoCheck = style & ctlstyle::AutoCheck;
        m_multiLine = style & ctlstyle::MultiLine;
        PrepareCheckControl(*this, text, style, rect, parent, id);
    }

protected:
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
    void nextCheckState() override {
        if (m_autoCheck) Button::nextCheckState();
    }
    void paintEvent(QPaintEvent*) override {
        QStyleOptionButton option;
        this->initStyleOption(&option);
        PaintCheckControl(*this, option, m_multiLine);
    }

private:
    bool m_autoCheck = false;
    bool m_multiLine = false;
};
