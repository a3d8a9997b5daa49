#pragma once
// The feedback service cannot take apostrophes: every edit of the feedback dialogs drops them as
// they are typed or pasted, with the caret left where the first one stood.

class QLineEdit;
class QPlainTextEdit;

// Call on every change of the edit's text; true when apostrophes were removed.
bool RemoveApostrophesFrom(QLineEdit& edit);
bool RemoveApostrophesFrom(QPlainTextEdit& edit);
