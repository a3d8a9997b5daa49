#pragma once
// A page for control tests: an 800 x 540 window of a given ground that records the commands its
// controls send, plus helpers to hover controls and read colours out of grabbed images.

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "ui/base/LocaleClass.h"
#include "ui/controls/CommandTarget.h"

// Readable failure messages for font comparisons.
inline void PrintTo(const FontSpec& wanted, std::ostream* out) {
    *out << '"' << wanted.face.toStdString() << "\" " << wanted.pixelHeight << " px, weight "
         << wanted.weight << ", set " << wanted.charSet << (wanted.italic ? ", italic" : "")
         << (wanted.underline ? ", underlined" : "");
}

namespace controltest {

// The program registers the Liberation fonts from its bundle; the tests take the system's copies.
inline void InstallTestFonts() {
    static const bool installed = [] {
        for (const char* style : {"Regular", "Bold", "Italic", "BoldItalic"}) {
            QFontDatabase::addApplicationFont(
                QString("/usr/share/fonts/truetype/liberation/LiberationSans-%1.ttf").arg(style));
        }
        InstallFontSubstitutes();
        return true;
    }();
    (void)installed;
}

class TestPage : public QWidget, public CommandTarget {
public:
    explicit TestPage(const QColor& ground = Qt::white) {
        setFixedSize(800, 540);
        QPalette palette;
        palette.setColor(QPalette::Window, ground);
        setPalette(palette);
        setAutoFillBackground(true);
    }
    void OnCommand(int id, int code) override { commands.emplace_back(id, code); }
    // Shows the page as the active window, as a user's program is while they point at it.
    bool ShowActive() {
        show();
        activateWindow();
        for (int i = 0; i < 50 && !isActiveWindow(); ++i) QApplication::processEvents();
        return isActiveWindow();
    }

    std::vector<std::pair<int, int>> commands;
};

inline void MoveTo(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The pointer arrives over the widget at pos and moves there.
inline void PointAt(QWidget* widget, QPoint pos) {
    QEnterEvent enter(pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &enter);
    MoveTo(widget, pos);
}

// Press, release, the double click and its release, as the window system delivers them.
inline void DoubleClick(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::mouseDClick(widget, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton);
}

inline void PointerLeaves(QWidget* widget) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
}

inline QImage Grab(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool Near(QColor a, QColor b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Number of pixels of the colour, or within the tolerance of it.
inline int CountColour(const QImage& image, QColor colour, int tolerance = 0) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += Near(image.pixelColor(x, y), colour, tolerance);
    }
    return count;
}

// Smallest x and y of pixels of exactly the colour; nullopt when there is none.
inline std::optional<QPoint> InkTopLeft(const QImage& image, QColor colour, int tolerance = 0) {
    std::optional<QPoint> found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!Near(image.pixelColor(x, y), colour, tolerance)) continue;
            if (!found) found = QPoint(x, y);
            found->setX(std::min(found->x(), x));
            found->setY(std::min(found->y(), y));
        }
    }
    return found;
}

// Pixels that differ from the ground by more than a trace of anti-aliasing.
inline int CountInk(const QImage& image, QColor ground) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) count += !Near(image.pixelColor(x, y), ground, 40);
    }
    return count;
}

}  // namespace controltest
