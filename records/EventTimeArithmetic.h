#pragma once
// Calendar arithmetic on record times. Record times are local wall-clock times, so differences
// are taken between the wall-clock readings themselves, as the log's readers always have.

#include <cstdint>

#include "platform/Clock.h"
#include "records/EventLogRecord.h"

// Seconds from 1970-01-01 00:00:00 to the time, on the proleptic Gregorian calendar. Defined for
// every field value, so that a damaged record still gives a stable answer (a month outside
// 1..12 carries into the year, other fields count on linearly).
std::int64_t SecondsSinceEpoch(const EventTime& time);
// The date part of the same: whole days from 1970-01-01 to the record's day.
std::int64_t DaysSinceEpoch(const EventTime& time);

// The same time of day the given number of calendar days earlier, day of week set to match.
EventTime DaysBefore(const EventTime& time, int days);

// 0 = Sunday.
int DayOfWeek(int year, int month, int day);
bool IsValidDate(int year, int month, int day);

EventTime ToEventTime(const platform::DateTime& time);
platform::DateTime ToDateTime(const EventTime& time);
