#pragma once
// The commands of vlnlog. Each prints its answer or one error line and returns the exit code.

#include <cstdint>

#include "records/EventLogRecord.h"

namespace vlnlog {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;  // the log could not be read or written
constexpr int kExitUsage = 2;

int Append(const EventLogRecord& record);
int Dump();
int Stats(int periodIndex);
int Clear();

}  // namespace vlnlog
