#pragma once
// The common part of the page texts (CStanTxt and its kin): a static text that fixes its own font,
// colours and cursor. The font is made from the locale rule when the text is created and again
// when a font setting changes. With ctlstyle::Notify a click reaches the page as the command
// with the text's id.

#include <QColor>
#include <QWidget>

#include "ui/base/LocaleClass.h"
#include "ui/controls/CommandTarget.h"

class CTextControl : public QWidget {
    Q_OBJECT
public:
    // How a class of text looks before any setting changes it.
    struct Look {
        QColor text;
        QColor ground;
        // The ground fills the window; otherwise the page shows through.
        bool filled = false;
        // Takes the pointer over its whole window even without Notify (for the cursor).
        bool client = false;
        bool handCursor = false;
    };

    // bold: the font is made bold (weight 700) for classes whose weight is otherwise normal.
    void Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent,
                int id = kNoControlId, bool bold = false);
    void SetText(const QString& text);
    const QString& Text() const { return m_text; }

    // The font in use as the locale rule gave it.
    const FontSpec& UsedFont() const { return m_font; }

protected:
    explicit CTextControl(const Look& look);

    // This class's font in the current locale class.
    virtual FontSpec ChooseFont() const = 0;
    // Normal, or bold when created bold.
    int CreatedWeight() const { return m_bold ? kWeightBold : kWeightNormal; }
    void RemakeFont();
    void SetTextColor(const QColor& colour);
    void SetGroundColor(const QColor& colour);
    void SetFilled(bool filled);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Look m_look;
    QString m_text;
    FontSpec m_font;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_bold = false;
    bool m_notify = false;
};
