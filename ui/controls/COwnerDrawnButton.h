#pragma once
// The common part of the buttons that paint themselves completely (link buttons, CXPButton):
// put on the page with an id, a click handed to the page as the command with that id, the
// pointer followed for the hover look, and a default push button remembered.

#include <QAbstractButton>

class COwnerDrawnButton : public QAbstractButton {
    Q_OBJECT
public:
    void Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id);

    // Created with ctlstyle::DefaultButton.
    bool IsDefault() const { return m_default; }

protected:
    COwnerDrawnButton();

private:
    bool m_default = false;
};
