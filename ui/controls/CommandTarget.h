#pragma once
// How a control reports a click or a selection change to its page: the page implements
// CommandTarget and receives (control id, notification code), the way its dispatch table expects.

class QWidget;

// Id of a control that sends no command (texts without a number).
inline constexpr int kNoControlId = 0xFFFF;

// Notification codes.
inline constexpr int kBnClicked = 0;
inline constexpr int kStnClicked = 0;
inline constexpr int kStnDblClk = 1;
inline constexpr int kCbnSelChange = 1;

class CommandTarget {
public:
    virtual ~CommandTarget() = default;
    virtual void OnCommand(int id, int code) = 0;
};

void SetControlId(QWidget* control, int id);
// kNoControlId for a widget that was given none.
int ControlId(const QWidget* control);
// The direct child of parent with the id, or null.
QWidget* FindControl(const QWidget* parent, int id);

// The nearest ancestor of the control that takes commands, or null.
CommandTarget* FindCommandTarget(const QWidget* control);
// Hands (id of the control, code) to the nearest command target; false when there is none.
bool SendCommand(const QWidget* control, int code);
