/*
 * Turns the line form of a string table into a map from id to text, and single texts back into
 * that form. Parse splits the bytes into lines, separates id from text at the first tab and passes
 * the text through Unescape. It is all or nothing: the first fault discards the entries read so
 * far. Escape writes the same three escapes that Unescape reads, so the two must change together.
 */
#include "ui/base/StringTable.h"

#include <QList>

namespace {

// Unknown escapes are faults rather than kept as typed, so that a slip in a translation shows up
// when the bundle is built and checked, not as a stray backslash on a page.
bool Unescape(const QString& raw, QString& text) {
    text.clear();
    // Enough for the whole result, as an escape shrinks from two units to one.
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c != u'\\') {
            text += c;
            continue;
        }
        // Steps from the backslash to the letter after it; a backslash at the very end has none
        // and is a fault. On false, text may hold a partial result.
        if (++i == raw.size()) return false;
        switch (raw[i].unicode()) {
            case u'n':
                text += u'\n';
                break;
            case u't':
                text += u'\t';
                break;
            case u'\\':
                text += u'\\';
                break;
            default:
                return false;
        }
    }
    return true;
}

}  // namespace

std::optional<StringTable> StringTable::Parse(const QByteArray& utf8, QString* error) {
    auto fail = [error](int line, const QString& what) -> std::optional<StringTable> {
        // Callers that do not want the message pass null, as LoadProgramText does.
        if (error) *error = QStringLiteral("line %1: %2").arg(line).arg(what);
        return std::nullopt;
    };
    StringTable table;
    // Splitting before decoding is sound: in UTF-8 the line feed and tab bytes do not occur inside
    // a longer character.
    const QList<QByteArray> lines = utf8.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r')) line.chop(1);
        // Only truly empty lines are skipped; a line of spaces goes on and fails for want of a
        // tab.
        if (line.isEmpty() || line.startsWith('#')) continue;
        // Skipped lines count too, so the number matches what an editor shows.
        const int lineNo = static_cast<int>(n) + 1;
        // Only the first tab separates; later ones stay in the text as they are.
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0) return fail(lineNo, QStringLiteral("no tab between id and text"));
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        if (!ok || id < 0) return fail(lineNo, QStringLiteral("the id is not a number"));
        QString text;
        if (!Unescape(QString::fromUtf8(line.mid(tab + 1)), text)) {
            return fail(lineNo, QStringLiteral("unknown escape (use \\n, \\t or \\\\)"));
        }
        // emplace leaves an existing entry alone and returns false, which is how a repeated id is
        // noticed.
        if (!table.m_texts.emplace(id, text).second) {
            return fail(lineNo, QStringLiteral("id %1 appears twice").arg(id));
        }
    }
    return table;
}

// nullopt tells a missing id from an id whose text is empty.
std::optional<QString> StringTable::Find(int id) const {
    const auto it = m_texts.find(id);
    if (it == m_texts.end()) return std::nullopt;
    return it->second;
}

QString StringTable::Escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'\n':
                out += QStringLiteral("\\n");
                break;
            case u'\t':
                out += QStringLiteral("\\t");
                break;
            case u'\\':
                out += QStringLiteral("\\\\");
                break;
            default:
                out += c;
        }
    }
    return out;
}
