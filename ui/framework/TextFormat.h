#pragma once
// Fills the conversions of a text of the resource library ("%d V", "Power outage on %s") with
// values. The texts come from a translator's file, so a conversion never reads an argument it was
// not given: %d and %ld take the next number, %s the next text, %% is a percent sign; a
// conversion whose argument is missing or of the other kind, and any other conversion, stays as
// written.

#include <QString>
#include <initializer_list>
#include <span>
#include <variant>

using FormatArg = std::variant<long long, QString>;

QString FormatText(const QString& format, std::span<const FormatArg> args);
inline QString FormatText(const QString& format, std::initializer_list<FormatArg> args) {
    return FormatText(format, std::span<const FormatArg>(args.begin(), args.size()));
}
