/*
 * Sets up and paints the check boxes and radio buttons built on the CheckControl template, telling
 * the two apart at run time with qobject_cast. PrepareCheckControl runs once from Create;
 * PaintCheckControl runs at each paint with the option the template has filled in. The widget's
 * style supplies the layout and the indicator, while the caption is drawn here.
 */
#include "ui/controls/CheckControl.h"

#include <QPainter>
#include <QRadioButton>
#include <QStyle>

#include "ui/controls/CQelCombo.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/DisabledText.h"

void PrepareCheckControl(QAbstractButton& button, const QString& text, unsigned style,
                         const QRect& rect, QWidget* parent, int id) {
    button.setText(text);
    SetControlColors(&button, colors::kDarkBlue, colors::kWhite);
    // A child widget does not fill its ground by default; auto-fill paints it in the colour of
    // this role, which SetControlColors has just set.
    button.setBackgroundRole(QPalette::Window);
    button.setAutoFillBackground(true);
    button.setFont(MakeFont(CQelCombo::TextFont(GetLocaleClass())));
    // Radio buttons the page checks itself must not uncheck their neighbours either.
    if (auto* radio = qobject_cast<QRadioButton*>(&button)) {
        radio->setAutoExclusive(style & ctlstyle::AutoCheck);
    }
    PlaceControl(&button, style, rect, parent, id);
}

void PaintCheckControl(QAbstractButton& button, const QStyleOptionButton& option, bool multiLine) {
    const bool radio = qobject_cast<QRadioButton*>(&button) != nullptr;
    QStyle* style = button.style();
    QPainter painter(&button);

    const QRect indicator = style->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, &button);
    // A copy, because option must keep the whole widget's rectangle for the contents lookup below.
    QStyleOptionButton indicatorOption = option;
    indicatorOption.rect = indicator;
    style->drawPrimitive(radio ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox,
                         &indicatorOption, &painter, &button);

    if (button.text().isEmpty()) return;
    const QRect contents = style->subElementRect(
        radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option, &button);
    // Without ctlstyle::MultiLine, line breaks in the text are treated as spaces.
    const int flags =
        Qt::AlignLeft | Qt::AlignVCenter | (multiLine ? Qt::TextWordWrap : Qt::TextSingleLine);
    if (!button.isEnabled()) {
        DrawDisabledText(painter, contents, flags, button.text());
        return;
    }
    painter.setPen(colors::kDarkBlue);
    painter.drawText(contents, flags, button.text());
    if (button.hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(&button);
        // A caption at x = 20 and 60 wide gets a focus rectangle at x = 19 and 62 wide, cut off at
        // the widget's edge.
        focus.rect = painter.boundingRect(contents, flags, button.text()).adjusted(-1, 0, 1, 0) &
                     button.rect();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &button);
    }
}
