#pragma once
// A general text whose font and colours the page may change: weight, height and underline remake
// the font; the ground (220, 230, 246) is painted only once the transparent flag is cleared.
// Shows the hand; clicks reach the page with ctlstyle::Notify.

#include <optional>

#include "ui/controls/CTextControl.h"

class CGenTxt : public CTextControl {
    Q_OBJECT
public:
    CGenTxt();

    // Each of these remakes the font and repaints.
    void SetWeight(int weight);
    void SetHeight(int pixels);
    void SetUnderline(bool underline);
    using CTextControl::SetGroundColor;
    using CTextControl::SetTextColor;
    // On (the default): the page's ground shows through.
    void SetTransparent(bool transparent) { SetFilled(!transparent); }

protected:
    FontSpec ChooseFont() const override;

private:
    std::optional<int> m_weight;
    int m_height = 14;
    bool m_underline = false;
};
