#pragma once
// Where the feedback post goes: the maker's service, or the server a "feedback.ini" in the
// installation folder names (for test and staging installations).

#include <string>
#include <string_view>

struct FeedbackServer {
    std::string host;  // "name" or "name:port"
    std::string path;  // object path of the form
};

// The first line from its sixth character on is the host ("host=" is skipped unread), the second
// from its fifth on the path ("url=" skipped). A line ends at LF, and a CR before the LF (a file
// written on Windows) or a NUL ends its value too. A line shorter than its skipped part, or a
// missing line, gives "".
FeedbackServer ParseFeedbackIni(std::string_view content);

// The server of the installation folder's "feedback.ini" when there is one; otherwise the
// FeedbackServer setting of the POT key (a default under example.com) and "/ovra/feedback20.cfm".
FeedbackServer ResolveFeedbackServer();
