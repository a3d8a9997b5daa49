/*
 * Copies the format to the output in one left-to-right pass and fills conversions as it meets
 * them. Inserted text is never scanned again, so a percent sign inside a value stays plain.
 */
#include "ui/framework/TextFormat.h"

QString FormatText(const QString& format, std::span<const FormatArg> values) {
    size_t next = 0;
    QString out;
    out.reserve(format.size() + 16);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != u'%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        const bool isLong = format[i + 1] == u'l' && i + 2 < format.size();
        const QChar conversion = format[i + (isLong ? 2 : 1)];
        const qsizetype length = isLong ? 3 : 2;
        const FormatArg* arg = next < values.size() ? &values[next] : nullptr;
        if (conversion == u'd' && arg && std::holds_alternative<long long>(*arg)) {
            out += QString::number(std::get<long long>(*arg));
        } else if (conversion == u's' && !isLong && arg && std::holds_alternative<QString>(*arg)) {
            out += std::get<QString>(*arg);
        } else {
            // The argument is not used up here and waits for the next conversion: "%s %d" with
            // only the number 5 gives "%s 5".
            out += format.mid(i, length);
            i += length - 1;
            continue;
        }
        ++next;
        i += length - 1;
    }
    return out;
}
