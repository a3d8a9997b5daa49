#pragma once
// The form the feedback post carries: the user's text and choices with the product's, the
// computer's and the UPS's identity.

#include <functional>
#include <string>

#include "core/OsHelpers.h"
#include "maker/FeedbackForm.h"
#include "platform/OsInfo.h"

// Text of the resource library's string table by id; the window layer supplies it.
using StringLookup = std::function<std::string(int id)>;

// The 17 fields in the order the feedback service reads them, each value in Base64. Contact data
// and country go out only when the user asked to be contacted.
std::string BuildFeedbackBody(const FeedbackFlowState& state, const StringLookup& strings);

// 32 lowercase hex digits that stand for this computer: the MD5 of a 259-byte block holding its
// IPv4 address text and hardware address text, zero bytes after them.
std::string ComputerIdentifier();

// The system's name by OS kind from the string table, with its version for the kinds that have a
// name ("Windows XP (5.1.2600)", the build's low 16 bits); the generic name (string 126) alone
// for the others.
std::string FormatOsText(OsKind osKind, const platform::OsVersion& version,
                         const StringLookup& strings);
// FormatOsText of the running system; version numbers 0 when the system does not tell them.
std::string FeedbackOsText(const StringLookup& strings);
