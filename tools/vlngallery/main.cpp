// vlngallery OUT.png: renders the control gallery sheet into a PNG file.

#include <QApplication>
#include <cstdio>

#include "GallerySheet.h"
#include "ui/base/LocaleClass.h"
#include "ui/base/ResourceLibrary.h"

int main(int argc, char** argv) {
    // A sheet for review needs no display; an explicit platform choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vlngallery OUT.png\n");
        return 2;
    }

    // Without the bundle the sheet still shows every control, in the system's fonts, without icons.
    SetResourceErrorReporter([](const QString& message) {
        std::fprintf(stderr, "vlngallery: %s\n", qPrintable(message));
    });
    LoadResourceLibrary();
    InstallFontSubstitutes();

    const QImage sheet = RenderGallerySheet();
    if (!sheet.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "vlngallery: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
