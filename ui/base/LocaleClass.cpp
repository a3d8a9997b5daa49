#include "ui/base/LocaleClass.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/LocaleInfo.h"

namespace {

// "MS Sans Serif" was a bitmap face whose smallest size is 8 points (a 13-pixel cell, 11-pixel
// characters); the system gave that size for any smaller request, so the lists and check boxes
// that ask for 9 pixels were always drawn at it.
constexpr int kMsSansSerifSmallestPixels = 11;

// Heights are character-cell heights, as the system's font mapper matched them, not character
// sizes: an Arial cell (ascent plus descent) is 2288/2048 of its em, so a 15-pixel cell holds
// 13-pixel characters, and text fits the rows that were laid out for it.
int EmPixelsOfCell(QStringView face, int cellPixels) {
    if (face != kFaceArial) return cellPixels;
    return static_cast<int>(std::lround(cellPixels * 2048.0 / 2288.0));
}

}  // namespace

LocaleClass LocaleClassOf(std::string_view crtLocaleName) {
    if (crtLocaleName == "Japanese_Japan.932") return LocaleClass::Japanese;
    if (crtLocaleName == "Polish_Poland.1250" || crtLocaleName == "Hungarian_Hungary.1250") {
        return LocaleClass::CentralEuropean;
    }
    if (crtLocaleName == "Russian_Russia.1251") return LocaleClass::Cyrillic;
    return LocaleClass::Western;
}

LocaleClass GetLocaleClass() { return LocaleClassOf(platform::LocaleInfo::CrtLocaleName()); }

int CharacterSetOf(LocaleClass localeClass) {
    switch (localeClass) {
        case LocaleClass::Japanese:
            return 128;
        case LocaleClass::CentralEuropean:
            return 238;
        case LocaleClass::Cyrillic:
            return 204;
        case LocaleClass::Western:
            break;
    }
    return 0;
}

FontSpec LocaleFont(QStringView face, int pixelHeight, int weight) {
    FontSpec wanted;
    wanted.face = face.toString();
    wanted.pixelHeight = pixelHeight;
    wanted.weight = weight;
    wanted.charSet = CharacterSetOf(GetLocaleClass());
    return wanted;
}

QFont MakeFont(const FontSpec& wanted) {
    QFont font(wanted.face);
    int pixels = EmPixelsOfCell(wanted.face, wanted.pixelHeight);
    if (wanted.face == kFaceMsSansSerif) pixels = std::max(pixels, kMsSansSerifSmallestPixels);
    font.setPixelSize(std::max(pixels, 1));
    font.setWeight(static_cast<QFont::Weight>(std::clamp(wanted.weight, 1, 1000)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void InstallFontSubstitutes() {
    QFont::insertSubstitution(kFaceArial.toString(), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(kFaceMsSansSerif.toString(), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(kFaceJapanese.toString(), QStringLiteral("Noto Sans CJK JP"));
}
