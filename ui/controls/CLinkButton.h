#pragma once
// The common part of the link buttons (CTaskLink, CStatusLink): a flat button that paints an
// optional small icon and a bold caption on a white ground, and reports a click to its page as
// the command with its id. Each paint runs the drawing steps background, border, icon, text.

#include <QPixmap>

#include "ui/base/LocaleClass.h"
#include "ui/controls/COwnerDrawnButton.h"

class CLinkButton : public COwnerDrawnButton {
    Q_OBJECT
public:
    // The icon for the hovered or pressed look and an optional one for the normal look, by
    // picture id from the resource library (0: none), or as pictures.
    void SetIcon(int inId, int outId = 0);
    void SetIcon(const QPixmap& in, const QPixmap& out = QPixmap());

    bool IsHovered() const { return m_hover; }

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

    CLinkButton() = default;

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
    QPixmap m_iconIn;
    QPixmap m_iconOut;
};
