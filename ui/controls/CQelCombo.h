#pragma once
// The pages' drop-down list: dark blue bold text on white. Choosing an item reaches the page as
// (list id, kCbnSelChange); setting the selection from code sends nothing.

#include <QComboBox>

#include "ui/base/LocaleClass.h"

class CQelCombo : public QComboBox {
    Q_OBJECT
public:
    CQelCombo();

    // rect is the list dropped down, as the pages give it: the closed box takes the top of it
    // and the open list as many items as fit in the rest.
    void Create(unsigned style, const QRect& rect, QWidget* parent, int id);

    // Also the font of CCheckBox and CRadio.
    static FontSpec TextFont(LocaleClass localeClass);
};
