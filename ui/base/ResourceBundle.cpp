/*
 * Opens a resource file under a root of its own, checks its contents and then serves them by id.
 * Open parses the strings and dialog templates into memory but records only paths for the
 * pictures, which are read from the registered file at each request. Those paths, and the ones
 * FontFiles gives out, resolve only until the destructor unregisters the file.
 */
#include "ui/base/ResourceBundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>
#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <optional>

namespace {

// Registering and unregistering take the root without its colon, while QFile and QDir need the
// colon to look among the resources.
QString MapRoot(const QString& root) { return root.mid(1); }  // ":/vlnres/1" -> "/vlnres/1"

// The flag tells an empty file from one that could not be opened, since both give an empty array.
QByteArray ReadAll(const QString& path, bool* ok) {
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

QImage RenderSvg(const QString& path, QSize size) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    // A size with either side zero or negative counts as empty, so 100 x 0 also gives the default
    // size.
    if (size.isEmpty()) size = renderer.defaultSize();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the drawing need not cover them all.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The id in a file name "<digits>.<suffix>" with one of the suffixes given; nothing for any other
// name. Plain parsing rather than a regular expression: the bundle is opened at every start, and
// the expression engine is otherwise not needed then.
std::optional<int> FileId(const QString& name, std::initializer_list<QLatin1StringView> suffixes) {
    // Splitting at the first dot makes "12.svg" id 12, while "12.old.svg" has the suffix "old.svg"
    // and is refused. A name without a dot (-1) or starting with one (0) has no id. Suffixes are
    // compared with case, so "12.SVG" is refused too.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot <= 0) return std::nullopt;
    const QStringView digits = QStringView(name).first(dot);
    const bool allDigits = std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    const QStringView suffix = QStringView(name).sliced(dot + 1);
    if (!allDigits || std::find(suffixes.begin(), suffixes.end(), suffix) == suffixes.end()) {
        return std::nullopt;
    }
    return digits.toInt();
}

}  // namespace

ResourceBundle::ResourceBundle(QString path, QString root)
    : m_path(std::move(path)), m_root(std::move(root)) {}

// Path and root must be the same pair that Open registered, or Qt does not find the registration
// to remove.
ResourceBundle::~ResourceBundle() { QResource::unregisterResource(m_path, MapRoot(m_root)); }

std::unique_ptr<ResourceBundle> ResourceBundle::Open(const QString& path, QString* error) {
    auto fail = [&](const QString& what) {
        if (error) *error = QStringLiteral("%1: %2").arg(path, what);
        return nullptr;
    };
    if (!QFileInfo(path).isFile()) return fail(QStringLiteral("no such file"));

    // The count goes up before use, so the first root ends in 1, and no number is used again, even
    // after a failed opening. Being atomic, it gives openings on different threads different
    // roots.
    static std::atomic<int> opened{0};
    const QString root = QStringLiteral(":/vlnres/%1").arg(++opened);
    // Kept absolute so that the destructor names the same file even if the working directory has
    // changed since.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QResource::registerResource(absolute, MapRoot(root))) {
        return fail(QStringLiteral("not a resource bundle"));
    }
    // From here the destructor unregisters the file whatever fails below.
    std::unique_ptr<ResourceBundle> bundle(new ResourceBundle(absolute, root));

    bool ok = false;
    const QByteArray table = ReadAll(root + QStringLiteral("/strings.tsv"), &ok);
    if (!ok) return fail(QStringLiteral("the bundle has no strings.tsv"));
    QString why;
    auto strings = StringTable::Parse(table, &why);
    if (!strings) return fail(QStringLiteral("strings.tsv ") + why);
    bundle->m_strings = std::move(*strings);

    const QDir pictures(root + QStringLiteral("/pictures"));
    // A missing folder lists as empty and is no error, but one file with an unexpected name
    // rejects the whole bundle. Picture contents are not read here, so a damaged one shows up only
    // when it is asked for.
    for (const QString& name : pictures.entryList(QDir::Files, QDir::Name)) {
        const auto id = FileId(name, {QLatin1StringView("svg"), QLatin1StringView("png")});
        if (!id) return fail(QStringLiteral("unexpected file pictures/") + name);
        // 7.svg and 7.png both have id 7; the second emplace inserts nothing, and the bundle is
        // refused.
        if (!bundle->m_pictures.emplace(*id, pictures.filePath(name)).second) {
            return fail(QStringLiteral("picture %1 appears twice").arg(*id));
        }
    }

    const QDir dialogs(root + QStringLiteral("/dialogs"));
    for (const QString& name : dialogs.entryList(QDir::Files, QDir::Name)) {
        const auto id = FileId(name, {QLatin1StringView("dlg")});
        if (!id) return fail(QStringLiteral("unexpected file dialogs/") + name);
        // Templates are parsed now, unlike pictures, so a malformed one fails the opening and
        // Dialog can later hand out a ready object.
        auto dialog = DialogTemplate::Parse(ReadAll(dialogs.filePath(name), &ok), &why);
        if (!dialog) return fail(QStringLiteral("dialogs/%1 %2").arg(name, why));
        bundle->m_dialogs.emplace(*id, std::move(*dialog));
    }
    return bundle;
}

std::vector<int> ResourceBundle::PictureIds() const {
    std::vector<int> ids;
    for (const auto& [id, path] : m_pictures) ids.push_back(id);
    return ids;
}

QSize ResourceBundle::PictureSize(int id) const {
    const auto it = m_pictures.find(id);
    if (it == m_pictures.end()) return {};
    // The ending is enough to tell the formats apart, since Open admitted only lower-case svg and
    // png.
    if (it->second.endsWith(QStringLiteral(".svg"))) {
        return QSvgRenderer(it->second).defaultSize();
    }
    return QImageReader(it->second).size();
}

QImage ResourceBundle::Picture(int id, QSize size) const {
    const auto it = m_pictures.find(id);
    if (it == m_pictures.end()) return {};
    // An SVG is drawn afresh at the wanted size and stays sharp; a PNG is scaled from its pixels
    // below, without keeping its proportions, so 40 x 20 asked for at 30 x 30 is squeezed to fit.
    if (it->second.endsWith(QStringLiteral(".svg"))) return RenderSvg(it->second, size);
    QImage image(it->second);
    if (image.isNull() || size.isEmpty() || image.size() == size) return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::vector<int> ResourceBundle::DialogIds() const {
    std::vector<int> ids;
    for (const auto& [id, dialog] : m_dialogs) ids.push_back(id);
    return ids;
}

// The pointer leads into the bundle's own map, so it must not be used after the bundle is gone.
const DialogTemplate* ResourceBundle::Dialog(int id) const {
    const auto it = m_dialogs.find(id);
    return it == m_dialogs.end() ? nullptr : &it->second;
}

// Fonts are listed anew at each call, and Open does not check their names or contents.
QStringList ResourceBundle::FontFiles() const {
    const QDir fonts(m_root + QStringLiteral("/fonts"));
    QStringList files;
    for (const QString& name : fonts.entryList(QDir::Files, QDir::Name)) {
        files << fonts.filePath(name);
    }
    return files;
}
