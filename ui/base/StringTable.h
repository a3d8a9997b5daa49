#pragma once
// A string table of the resource bundle: "id<TAB>text" lines in UTF-8, "#" notes and blank lines
// ignored, with \n, \t and \\ escapes in the text (resources/README.md).

#include <QByteArray>
#include <QString>
#include <map>
#include <optional>

class StringTable {
public:
    // nullopt with the first fault (line number and what is wrong) in *error.
    static std::optional<StringTable> Parse(const QByteArray& utf8, QString* error);

    std::optional<QString> Find(int id) const;
    const std::map<int, QString>& All() const { return m_texts; }

    // The line form of a text: line breaks, tabs and backslashes written as escapes.
    static QString Escape(const QString& text);

private:
    std::map<int, QString> m_texts;
};
