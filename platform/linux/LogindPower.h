#pragma once
// Hibernating or powering off the machine through logind, as the UPS service does to protect the
// computer. logind checks who asks; the service runs as root, so it is not asked to
// authenticate, and the requests never wait for an answer from a user.

#include <optional>

namespace platform::logind {

// logind's CanHibernate answered "yes"; nullopt when logind did not answer.
std::optional<bool> CanHibernate();
// True when logind took the request.
bool Hibernate();
bool PowerOff();

}  // namespace platform::logind
