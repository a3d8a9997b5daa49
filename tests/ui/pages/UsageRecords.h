#pragma once
// The usage file as page tests read it: its bytes, and the records of two data bytes in it as
// (kind, first, second) triples.

#include <QByteArray>
#include <QFile>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maker/UsageRecorder.h"

namespace uitest {

using UsageRecord = std::array<std::uint8_t, 3>;

// Where the first record after the header and the two records of the start begins.
inline constexpr qsizetype kFirstUsageRecord = UsageRecorder::kHeaderSize + 2 * 17;

inline QByteArray UsageFileBytes(const std::string& usageFile) {
    QFile file(QString::fromStdString(usageFile));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The records from byte offset `from` on.
inline std::vector<UsageRecord> UsageRecordsIn(const std::string& usageFile,
                                               qsizetype from = kFirstUsageRecord) {
    const QByteArray bytes = UsageFileBytes(usageFile);
    std::vector<UsageRecord> records;
    for (qsizetype i = from; i + 3 <= bytes.size(); i += 3) {
        records.push_back({static_cast<std::uint8_t>(bytes[i]),
                           static_cast<std::uint8_t>(bytes[i + 1]),
                           static_cast<std::uint8_t>(bytes[i + 2])});
    }
    return records;
}

}  // namespace uitest
