#pragma once
// Hibernating or powering off the machine through logind, as the UPS service does to protect the
// computer. logind checks who asks; the service runs as root, so it is not asked to
// authenticate, and the requests never wait for an answer from a user.

namespace platform::logind {

// True when logind took the request. Whether the machine can hibernate: AskLogindCanHibernate
// (platform/PowerInfo.h).
bool Hibernate();
bool PowerOff();

}  // namespace platform::logind
