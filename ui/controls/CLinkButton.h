#pragma once
// The common part of the link buttons (CTaskLink, CStatusLink): a flat button that paints an
// optional small icon and a bold caption on a white ground, and reports a click to its page as
// the command with its id. Each paint runs the drawing steps background, border, icon, text.

#include <QAbstractButton>
#include <QPixmap>

#include "ui/framework/LocaleClass.h"

class CLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    // Puts the button on its page; a default push button (ctlstyle::DefaultButton) is remembered.
    void Create(const QString& text, unsigned style, const QRect& rect, QWidget* parent, int id);
    // The icon for the hovered or pressed look and an optional one for the normal look.
    void SetIcon(const QPixmap& in, const QPixmap& out = QPixmap());

    bool IsHovered() const { return m_hover; }
    bool IsDefault() const { return m_default; }

    // The caption's font in a locale class; chosen anew each time the caption is drawn.
    static FontSpec TextFont(LocaleClass localeClass);

protected:
    struct PaintState {
        bool pressed = false;
        bool focused = false;
        bool disabled = false;
        bool hovered = false;
    };
    // Where an enabled caption goes in the client rectangle, and how it is aligned there.
    struct CaptionPlace {
        QRect rect;
        int flags = 0;
    };

    CLinkButton();

    virtual void DrawBackground(QPainter& painter, const PaintState& state);
    virtual void DrawBorder(QPainter& painter, const PaintState& state);
    virtual void DrawIcon(QPainter& painter, const PaintState& state);
    virtual void DrawCaption(QPainter& painter, const PaintState& state);
    virtual CaptionPlace PlaceCaption(const QRect& client) const = 0;

    void SetHover(bool hover);
    void SetDrawBorder(bool drawBorder) { m_drawBorder = drawBorder; }

    void paintEvent(QPaintEvent* event) override;

private:
    const QPixmap& IconFor(const PaintState& state) const;

    bool m_drawBorder = false;
    bool m_hover = false;
    bool m_default = false;
    QPixmap m_iconIn;
    QPixmap m_iconOut;
};
