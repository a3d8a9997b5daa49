#pragma once
// The colours the controls are drawn in (red, green, blue).

#include <QColor>

namespace colors {

inline constexpr QColor kWhite{255, 255, 255};
inline constexpr QColor kBlack{0, 0, 0};
// Text of the page texts, menus, lists and boxes.
inline constexpr QColor kDarkBlue{11, 14, 79};
// Link buttons: hovered or pressed, and otherwise.
inline constexpr QColor kLinkBlue{0, 0, 255};
inline constexpr QColor kLinkDarkBlue{0, 64, 128};
inline constexpr QColor kPanelGround{204, 211, 237};
inline constexpr QColor kStatusGround{102, 123, 158};
inline constexpr QColor kMenuGround{220, 230, 246};
inline constexpr QColor kWebLinkGreen{115, 146, 82};
// The window system's 3D highlight and shadow, used for borders and the embossed disabled text.
inline constexpr QColor k3dHighlight{255, 255, 255};
inline constexpr QColor k3dShadow{128, 128, 128};

}  // namespace colors

class QWidget;

// Gives a control built on a standard Qt widget its text and ground colours in every state in
// which the window system would show them (disabled text keeps the style's own grey).
void SetControlColors(QWidget* control, const QColor& text, const QColor& ground);
