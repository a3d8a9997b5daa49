/*
 * Hands one digest to the statistics: the period part gives counts, durations and the period's
 * problem, the whole log the newest problem and notices. Only SumProblemDurations changes stats,
 * which is why it is not const.
 */
#include "records/PerformanceFigures.h"

PerformanceFigures ComputePerformanceFigures(PowerEventStats& stats, const EventTime& periodStart) {
    const EventLogDigest log = PowerEventStats::ReadLog(periodStart);
    const EventCounts wholeLog = log.WholeLog();
    PerformanceFigures figures;
    figures.result = log.Result();
    figures.counts = stats.CountProblems(log.Period());
    figures.durations = stats.SumProblemDurations(log.Period());
    figures.periodProblem = stats.FindLastProblem(log.Period());
    figures.newestProblem = stats.FindLastProblem(wholeLog);
    figures.notices = stats.CountNotices(wholeLog);
    figures.problemRunning = log.IsProblemOpen();
    return figures;
}
