#pragma once
// Creation styles the pages give their controls (visible, tab stop, alignment and the like), and
// the one place that puts a control on its page.

#include <QRect>
#include <Qt>

class QWidget;

namespace ctlstyle {

inline constexpr unsigned Visible = 1u << 0;
inline constexpr unsigned TabStop = 1u << 1;
inline constexpr unsigned Disabled = 1u << 2;
// Texts: horizontal alignment (left without either).
inline constexpr unsigned Center = 1u << 3;
inline constexpr unsigned Right = 1u << 4;
// Texts: a click reaches the page as the command with the text's id.
inline constexpr unsigned Notify = 1u << 5;
// Buttons: the default push button of its page.
inline constexpr unsigned DefaultButton = 1u << 6;
// Check boxes and radio buttons: the click changes the check itself (else the page sets it).
inline constexpr unsigned AutoCheck = 1u << 7;
// Check boxes and radio buttons: the text wraps over several lines.
inline constexpr unsigned MultiLine = 1u << 8;

}  // namespace ctlstyle

// Makes the control a child of the page at the rectangle, with the id, the enabled state, the
// focus behaviour of the style (tab stop, or focus on click only) and, with Visible, shown.
void PlaceControl(QWidget* control, unsigned style, const QRect& rect, QWidget* parent, int id);
Qt::Alignment TextAlignment(unsigned style);
