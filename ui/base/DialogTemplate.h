#pragma once
// A dialog of the resource bundle as our small text format describes it (resources/README.md):
// the dialog's client size and title text, then one line per control. The window layer builds
// the dialog from it; ids and texts are fixed here, so translators may move and resize controls.

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct DialogControl {
    QString kind;       // static, button, checkbox, radio, edit or progress
    int id = -1;        // -1 for a control the program never addresses
    QRect rect;         // client pixels, from (left, top, right, bottom)
    int textId = 0;     // string id of its text; 0 for none
    QStringList flags;  // default, disabled, multiline, group

    bool Has(const QString& flag) const { return flags.contains(flag); }
};

struct DialogTemplate {
    QSize size;
    int titleId = 0;
    std::vector<DialogControl> controls;

    // nullopt with the first fault (line number and what is wrong) in *error.
    static std::optional<DialogTemplate> Parse(const QByteArray& text, QString* error);

    const DialogControl* Find(int id) const;
};
