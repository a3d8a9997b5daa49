#pragma once
// The locale rule for fonts: which class of script the user's locale belongs to, the character
// set that goes with it, and the fonts the controls and pages make from it. The rule is applied
// afresh at every font creation, so a changed locale shows in the next font made.

#include <QFont>
#include <QString>
#include <QStringView>
#include <string_view>

enum class LocaleClass { Western, Japanese, CentralEuropean, Cyrillic };

// The class of a C runtime locale name such as "Japanese_Japan.932". Only the exact names of the
// rule count: a Polish name with any code page other than 1250 is Western.
LocaleClass LocaleClassOf(std::string_view crtLocaleName);
// The class of the user's locale right now (platform::LocaleInfo::CrtLocaleName).
LocaleClass GetLocaleClass();
// 128 Shift-JIS, 238 Central European, 204 Cyrillic, 0 ANSI.
int CharacterSetOf(LocaleClass localeClass);

// Font weights as the controls give them.
inline constexpr int kWeightNormal = 400;
inline constexpr int kWeightBold = 700;

// The faces the controls ask for. Each resolves to a font shipped with or installed for the
// program (InstallFontSubstitutes).
inline constexpr QStringView kFaceArial = u"Arial";
inline constexpr QStringView kFaceMsSansSerif = u"MS Sans Serif";
inline constexpr QStringView kFaceJapanese = u"ＭＳ Ｐゴシック";

// A font as a control describes it. The character set is kept as data only: Qt picks glyphs for
// any script by itself, so the set decides nothing when the font is made.
struct FontSpec {
    QString face;
    int pixelHeight = 0;
    int weight = kWeightNormal;
    int charSet = 0;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

// The given face and size in the character set of the current locale class.
FontSpec LocaleFont(QStringView face, int pixelHeight, int weight);
QFont MakeFont(const FontSpec& wanted);

// Maps the faces above to the fonts on this machine: "Arial" and "MS Sans Serif" to Liberation Sans
// (metric twin of Arial), the Japanese face to Noto Sans CJK JP. Called once at program start.
void InstallFontSubstitutes();
