#pragma once
// One resource bundle file (vlnres.dll, a Qt binary resource): its string table, pictures by id,
// dialog templates by id and fonts. The file stays registered, under a root of its own, for as
// long as the object lives, so that two bundles can be open at once (vlnres diff does).

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

#include "ui/base/DialogTemplate.h"
#include "ui/base/StringTable.h"

class ResourceBundle {
public:
    // Checks the whole bundle; nullptr with the reason in *error when it cannot be used.
    static std::unique_ptr<ResourceBundle> Open(const QString& path, QString* error);
    ~ResourceBundle();
    ResourceBundle(const ResourceBundle&) = delete;
    ResourceBundle& operator=(const ResourceBundle&) = delete;

    const QString& Path() const { return m_path; }
    const StringTable& Strings() const { return m_strings; }

    std::vector<int> PictureIds() const;  // ascending
    bool HasPicture(int id) const { return m_pictures.count(id) != 0; }
    // The size the picture was drawn for; invalid when the bundle has no such picture.
    QSize PictureSize(int id) const;
    // Drawn at size (its own size when size is empty); null when missing or unreadable.
    QImage Picture(int id, QSize size = QSize()) const;

    std::vector<int> DialogIds() const;  // ascending
    const DialogTemplate* Dialog(int id) const;

    // Resource paths of the bundled font files, for QFontDatabase.
    QStringList FontFiles() const;

private:
    ResourceBundle(QString path, QString root);

    QString m_path;
    QString m_root;  // where the file is registered, ":/vlnres/<n>"
    StringTable m_strings;
    std::map<int, QString> m_pictures;  // id -> resource path
    std::map<int, DialogTemplate> m_dialogs;
};
