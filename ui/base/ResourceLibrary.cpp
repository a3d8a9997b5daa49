#include "ui/base/ResourceLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPixmapCache>
#include <QResource>
#include <memory>
#include <optional>
#include <vector>

#include "ui/base/ResourceBundle.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/StringTable.h"

#ifndef VELUNDER_DATADIR
// Must be a string literal, because QStringLiteral is applied to it below.
#define VELUNDER_DATADIR "/usr/share/velunder"
#endif

namespace {

constexpr qsizetype kTextBufferChars = 500;  // the terminator takes the last place
constexpr char kEnglishMarker[] = "Monitoring your power protection system";

// The faces the pages ask for, mapped to the bundled metric twins or the CJK face that the
// install script provides, so that text widths match the fixed layouts on every machine.
constexpr const char* kFaceSubstitutes[][2] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", "Noto Sans CJK JP"},  // MS P Gothic
};

struct Library {
    std::unique_ptr<ResourceBundle> bundle;
    std::vector<int> fontIds;
    std::vector<std::unique_ptr<ResourceBundle>> fontBundles;  // unloaded, kept for their fonts
    int generation = 0;  // keys the picture cache, so no picture outlives its bundle
    // Empty means no override: the environment variable or the default folders apply.
    QStringList searchPath;
    ResourceErrorReporter reporter;
    // Unset until the first LoadProgramText; set from then on, even if parsing failed.
    std::optional<StringTable> programTexts;
};

// Never destroyed: the bundle stays registered for the life of the process, and unregistering it
// during static destruction would reach Qt's resource registry after that is gone.
Library& Lib() {
    static Library* const library = new Library;
    return *library;
}

void ReportMissing() {
    const QString message = QString::fromLatin1(kResourceLibraryMissing);
    if (Lib().reporter) {
        Lib().reporter(message);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Blocks until the user closes the box, so a failing LoadResourceLibrary returns only
        // after that.
        QMessageBox::critical(nullptr, QStringLiteral("Velunder"), message);
    } else {
        qWarning("%s", kResourceLibraryMissing);
    }
}

void RemoveFonts() {
    for (int id : Lib().fontIds) QFontDatabase::removeApplicationFont(id);
    Lib().fontIds.clear();
}

void AddFonts(const ResourceBundle& bundle) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    for (const QString& file : bundle.FontFiles()) {
        // Given by its resource path, a font would be copied into the heap by the font database
        // and again by every text engine made from it. Given as bytes, it is shared by them all;
        // stored uncompressed, those bytes are the bundle's own mapped pages.
        const QResource font(file);
        const QByteArray bytes =
            font.compressionAlgorithm() == QResource::NoCompression
                ? QByteArray::fromRawData(reinterpret_cast<const char*>(font.data()), font.size())
                : font.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(bytes);
        if (id >= 0) Lib().fontIds.push_back(id);
    }
    for (const auto& [face, substitute] : kFaceSubstitutes) {
        QFont::insertSubstitution(QString::fromUtf8(face), QString::fromUtf8(substitute));
    }
}

// Counts UTF-16 units: 499 pass whole, 500 are cut to 499. If the unit at index 498 is the first
// half of a surrogate pair, 498 are kept.
QString CutToBuffer(QString text) {
    if (text.size() < kTextBufferChars) return text;
    qsizetype keep = kTextBufferChars - 1;
    if (text[keep - 1].isHighSurrogate()) --keep;  // never leave half a character
    text.truncate(keep);
    return text;
}

}  // namespace

QStringList ResourceLibrarySearchPath() {
    if (!Lib().searchPath.isEmpty()) return Lib().searchPath;
    const QString fromEnv = qEnvironmentVariable("VELUNDER_RESOURCE_PATH");
    // Empty entries are dropped, so a value made of separators alone gives an empty list, not the
    // default folders.
    if (!fromEnv.isEmpty()) return fromEnv.split(QDir::listSeparator(), Qt::SkipEmptyParts);
    QStringList folders;
    // Qt knows the program's folder only once the application object exists.
    if (QCoreApplication::instance()) folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(VELUNDER_DATADIR);
    return folders;
}

// Takes effect at the next LoadResourceLibrary; a bundle already loaded stays.
void SetResourceLibrarySearchPath(const QStringList& folders) { Lib().searchPath = folders; }

void SetResourceErrorReporter(ResourceErrorReporter reporter) {
    Lib().reporter = std::move(reporter);
}

bool LoadResourceLibrary() {
    for (const QString& folder : ResourceLibrarySearchPath()) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(kResourceLibraryFile));
        // The check is made folder by folder, so a usable bundle in an earlier folder still
        // replaces one loaded from a later folder.
        if (Lib().bundle && Lib().bundle->Path() == QFileInfo(path).absoluteFilePath()) {
            return true;  // loaded again: the one already kept serves
        }
        QString error;
        auto bundle = ResourceBundle::Open(path, &error);
        // An unusable bundle does not end the search; the next folder gets its turn.
        if (!bundle) continue;
        // Must come after the successful open, so that a failure keeps the old bundle, and before
        // AddFonts, because RemoveFonts empties the whole id list and would take the new fonts out
        // too.
        UnloadResourceLibrary();
        AddFonts(*bundle);
        Lib().bundle = std::move(bundle);
        return true;
    }
    // An earlier bundle may still be in place here, so a false result does not mean that
    // IsResourceLibraryLoaded is false.
    ReportMissing();
    return false;
}

bool IsResourceLibraryLoaded() { return Lib().bundle != nullptr; }

void UnloadResourceLibrary() {
    // Text engines made from the bundle's fonts read them from the bundle's pages, and Qt may
    // keep such an engine past the fonts' removal: a bundle whose fonts were added stays open.
    if (!Lib().fontIds.empty()) Lib().fontBundles.push_back(std::move(Lib().bundle));
    RemoveFonts();
    Lib().bundle.reset();
    ++Lib().generation;
}

QString LoadText(int id) {
    if (!Lib().bundle) return {};
    return CutToBuffer(Lib().bundle->Strings().Find(id).value_or(QString()));
}

// Without a bundle the text is empty, which differs from the marker, so the answer is false.
bool IsEnglishUi() { return LoadText(IDS_ENGLISH_MARKER) == QLatin1String(kEnglishMarker); }

QString LoadProgramText(int id) {
    if (!Lib().programTexts) {
        QFile file(QStringLiteral(":/velunder-program/strings.tsv"));
        const QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        Lib().programTexts = StringTable::Parse(data, nullptr);
        // An empty table stands in after a parse failure, so that later calls do not read and
        // parse the file again.
        if (!Lib().programTexts) Lib().programTexts.emplace();
    }
    return CutToBuffer(Lib().programTexts->Find(id).value_or(QString()));
}

namespace {

// Each picture is drawn once and shared by every page and control that shows it. what names
// the picture and how it is drawn.
template <typename Draw>
QPixmap CachedPicture(const QString& what, Draw draw) {
    if (!Lib().bundle) return {};
    const QString key = QStringLiteral("vlnres/%1/").arg(Lib().generation) + what;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap)) return pixmap;
    pixmap = QPixmap::fromImage(draw(*Lib().bundle));
    if (!pixmap.isNull()) QPixmapCache::insert(key, pixmap);
    return pixmap;
}

}  // namespace

QPixmap LoadPicture(int id, QSize size) {
    return CachedPicture(QStringLiteral("%1/%2x%3").arg(id).arg(size.width()).arg(size.height()),
                         [&](const ResourceBundle& bundle) { return bundle.Picture(id, size); });
}

QPixmap LoadPicturePart(int id, const QRect& part) {
    return CachedPicture(
        QStringLiteral("%1/%2x%3+%4+%5")
            .arg(id)
            .arg(part.width())
            .arg(part.height())
            .arg(part.x())
            .arg(part.y()),
        [&](const ResourceBundle& bundle) { return bundle.Picture(id).copy(part); });
}

QSize PictureSize(int id) { return Lib().bundle ? Lib().bundle->PictureSize(id) : QSize(); }

QIcon LoadIcon(int id) {
    const QPixmap pixmap = LoadPicture(id);
    return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

// The bundle owns the template, so a LoadResourceLibrary call that switches bundles ends the
// pointer's life as well.
const DialogTemplate* LoadDialogTemplate(int id) {
    return Lib().bundle ? Lib().bundle->Dialog(id) : nullptr;
}
