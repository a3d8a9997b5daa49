#pragma once
// What the protection side of the system asks of the machine: whether the UPS service runs and
// whether the system may hibernate. Nothing is kept between calls, except that the pages of one
// poll share one look at the service (OneServiceLookPerPoll).

#include <map>
#include <string>

inline constexpr const char* kUpsServiceName = "QEL UPS Service";

// True when the named service is running (platform::ServiceManager).
bool IsUpsServiceRunning(const char* serviceName);
// True when the system allows hibernation now (platform::PowerInfo).
bool IsHibernationAllowed();

// While one lives on this thread, IsUpsServiceRunning looks at each service once and gives that
// answer to every later question: every page asks at every poll, and one look per poll sees a
// start or a stop just as soon. One made meanwhile (the poll of a dialog's event loop) looks
// afresh for its own time.
class OneServiceLookPerPoll {
public:
    OneServiceLookPerPoll();
    ~OneServiceLookPerPoll();
    OneServiceLookPerPoll(const OneServiceLookPerPoll&) = delete;
    OneServiceLookPerPoll& operator=(const OneServiceLookPerPoll&) = delete;

private:
    friend bool IsUpsServiceRunning(const char* serviceName);

    OneServiceLookPerPoll* m_outer;
    std::map<std::string, bool> m_running;  // the answers of this poll, by service name
};
