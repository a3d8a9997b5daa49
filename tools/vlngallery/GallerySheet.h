#pragma once
// The gallery sheet: one row per control, one column per state (normal, hovered, pressed,
// focused, disabled), in a block per locale class (Western, then Japanese).

#include <QImage>

// Renders every control through the real widgets on the current (offscreen) platform.
QImage RenderGallerySheet();
