#pragma once
// The status line's situation message: which text a poll's events and snapshot call for.

#include <QString>
#include <functional>

class CEvents;
class CUPSData;

// The text of a string id of the resource library.
using TextLookup = std::function<QString(int stringId)>;

// The status rule: the first situation that applies, as a string id (no UPS, battery
// disconnected, replace battery, fault, overload, low battery, short runtime, shutdown aborted,
// trimming, boosting, normal). Reads AbortShutdownImminent afresh.
int StatusRuleTextId(const CEvents& events, const CUPSData* snapshot, bool upsPresent);

// One poll's step of the shared situation text: events that change the situation recompute it
// by the rule or set a message of their own; a fault message stays until the flag behind it
// returns to 0; an empty text is filled by the rule. Returns what the status line shows: the
// situation text, or the service warning while a UPS is present and the UPS service is not
// running (the situation text is kept for when the service runs again).
QString AdvanceStatusText(QString& statusText, const CEvents& events, const CUPSData* snapshot,
                          bool upsPresent, bool serviceRunning, const TextLookup& textOf);
