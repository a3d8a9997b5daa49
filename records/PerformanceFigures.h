#pragma once
// Every figure the performance page shows for one period, drawn through the shared statistics
// from one reading of the event log, so that the figures agree with each other and a refresh
// costs one pass over the file however many figures it shows.

#include <string>

#include "devgate/Devgate.h"
#include "records/EventLogRecord.h"
#include "records/PowerEventStats.h"

struct PerformanceFigures {
    ErrCode result = RESULT_OK;   // of the reading; an unreadable log gives empty figures
    ProblemCounts counts;         // of the period, kind 1 first
    ProblemDurations durations;   // of the period, kind 1 first
    LastProblem periodProblem;    // the newest problem of the period
    LastProblem newestProblem;    // the newest problem of the whole log
    std::string notices;          // the notices of the whole log
    bool problemRunning = false;  // the newest record of the log starts a problem
};

// Reads the program's event log once. Keeps the durations in stats as SumProblemDurations does.
PerformanceFigures ComputePerformanceFigures(PowerEventStats& stats, const EventTime& periodStart);
