#pragma once
// Switching hibernation on: after the user confirms, the hibernation switch tool of the
// installation folder is started hidden with "enable". Nothing waits for it or looks at its
// result: the runtime page sees the effect at its next poll.

class QDialog;

// confirmation is the page's question (CHibernationDisabledDlg); only OK goes on. A missing
// installation folder or a tool that does not start leaves everything as it was, silently.
void SwitchOnHibernation(QDialog& confirmation);
