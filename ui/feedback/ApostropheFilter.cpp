/*
 * Both overloads copy the edit's text out as UTF-16, let RemoveApostrophes shorten the copy, and
 * write it back only when that call yields a caret. Qt counts cursor positions in UTF-16 units
 * too, so the caret needs no conversion.
 */
#include "ui/feedback/ApostropheFilter.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "maker/FeedbackForm.h"

bool RemoveApostrophesFrom(QLineEdit& edit) {
    std::u16string text = edit.text().toStdU16String();
    const auto caret = RemoveApostrophes(text);
    if (!caret) return false;
    // Replacing the text moves the cursor, so the caret is set afterwards.
    edit.setText(QString::fromStdU16String(text));
    edit.setCursorPosition(static_cast<int>(*caret));
    return true;
}

bool RemoveApostrophesFrom(QPlainTextEdit& edit) {
    std::u16string text = edit.toPlainText().toStdU16String();
    const auto caret = RemoveApostrophes(text);
    if (!caret) return false;
    edit.setPlainText(QString::fromStdU16String(text));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(static_cast<int>(*caret));
    edit.setTextCursor(cursor);
    return true;
}
