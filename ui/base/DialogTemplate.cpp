/*
 * Parses a dialog description in one pass over its lines and stops at the first fault. The first
 * line that is neither blank nor a '#' comment must be the header; each later one is checked in
 * turn for numbers, kind, rectangle, flags and a free id, and only then appended as a control.
 * Because controls are appended as they are read, Find serves the duplicate check during parsing
 * as well as lookups afterwards.
 */
#include "ui/base/DialogTemplate.h"

#include <QList>
#include <array>

namespace {

constexpr std::array kKinds = {"static", "button", "checkbox", "radio", "edit", "progress"};
constexpr std::array kFlags = {"default", "disabled", "multiline", "group"};

template <std::size_t N>
bool IsOneOf(const QByteArray& word, const std::array<const char*, N>& words) {
    for (const char* w : words) {
        if (word == w) return true;
    }
    return false;
}

// Whole numbers only: a stray letter in a coordinate is a fault, not a zero.
bool ToInts(const QList<QByteArray>& words, qsizetype from, qsizetype count, int* out) {
    // The caller must have made sure that words holds from + count entries, since nothing is
    // checked here. On failure out may be partly filled.
    for (qsizetype i = 0; i < count; ++i) {
        bool ok = false;
        out[i] = words[from + i].toInt(&ok);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<DialogTemplate> DialogTemplate::Parse(const QByteArray& text, QString* error) {
    auto fail = [error](int line, const QString& what) -> std::optional<DialogTemplate> {
        if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return std::nullopt;
    };
    DialogTemplate dialog;
    bool haveHeader = false;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // simplified() trims the line, including the '\r' of a CRLF ending, and shrinks runs of
        // blanks to one space, so the split below yields no empty words.
        const QByteArray line = lines[n].simplified();
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Skipped lines count too, so the number matches what an editor shows.
        const int lineNo = static_cast<int>(n) + 1;
        const QList<QByteArray> words = line.split(' ');
        if (!haveHeader) {
            int v[3];
            // The word count must be tested before ToInts, which indexes the list unchecked.
            if (words.size() != 4 || words[0] != "dialog" || !ToInts(words, 1, 3, v) || v[0] <= 0 ||
                v[1] <= 0) {
                return fail(lineNo, QStringLiteral("expected: dialog WIDTH HEIGHT TITLE-TEXT-ID"));
            }
            dialog.size = QSize(v[0], v[1]);
            dialog.titleId = v[2];
            haveHeader = true;
            continue;
        }
        int v[6];
        if (words.size() < 7 || !ToInts(words, 1, 6, v)) {
            return fail(lineNo, QStringLiteral(
                                    "expected: CLASS ID LEFT TOP RIGHT BOTTOM TEXT-ID [FLAG...]"));
        }
        if (!IsOneOf(words[0], kKinds)) {
            return fail(lineNo,
                        QStringLiteral("unknown class %1").arg(QString::fromUtf8(words[0])));
        }
        DialogControl control;
        control.kind = QString::fromUtf8(words[0]);
        control.id = v[0];
        // QRect takes a width and a height, so the far edges become differences: 10 20 60 34 gives
        // a rectangle at (10, 20) that is 50 wide and 14 high.
        control.rect = QRect(v[1], v[2], v[3] - v[1], v[4] - v[2]);
        control.textId = v[5];
        if (control.rect.width() <= 0 || control.rect.height() <= 0) {
            return fail(lineNo, QStringLiteral("right and bottom must lie beyond left and top"));
        }
        for (qsizetype i = 7; i < words.size(); ++i) {
            if (!IsOneOf(words[i], kFlags)) {
                return fail(lineNo,
                            QStringLiteral("unknown flag %1").arg(QString::fromUtf8(words[i])));
            }
            control.flags << QString::fromUtf8(words[i]);
        }
        // Any number of controls may carry -1; other ids must be unique. The new control is not in
        // the list yet, so it cannot match itself.
        if (control.id != -1 && dialog.Find(control.id)) {
            return fail(lineNo, QStringLiteral("control id %1 appears twice").arg(control.id));
        }
        dialog.controls.push_back(control);
    }
    if (!haveHeader) return fail(0, QStringLiteral("no dialog line"));
    return dialog;
}

// The pointer leads into controls, so adding a control can invalidate it.
const DialogControl* DialogTemplate::Find(int id) const {
    for (const DialogControl& c : controls) {
        if (c.id == id) return &c;
    }
    return nullptr;
}
