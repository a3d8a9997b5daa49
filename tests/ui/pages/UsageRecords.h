#pragma once
// The two-byte records a page or dialog left in the usage file, in order, as (kind, first,
// second) triples after the header and the two records of the start.

#include <QByteArray>
#include <QFile>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "maker/UsageRecorder.h"

namespace uitest {

using UsageRecord = std::array<int, 3>;

inline std::vector<UsageRecord> UsageRecordsIn(const std::string& usageFile) {
    QFile file(QString::fromStdString(usageFile));
    if (!file.open(QIODevice::ReadOnly)) return {};
    constexpr qsizetype kTimeRecord = 17;
    const QByteArray bytes = file.readAll().mid(UsageRecorder::kHeaderSize + 2 * kTimeRecord);
    std::vector<UsageRecord> records;
    for (qsizetype i = 0; i + 3 <= bytes.size(); i += 3) {
        records.push_back({static_cast<std::uint8_t>(bytes[i]),
                           static_cast<std::uint8_t>(bytes[i + 1]),
                           static_cast<std::uint8_t>(bytes[i + 2])});
    }
    return records;
}

}  // namespace uitest
