#pragma once
// The service's log: one line per message on standard error, led by the syslog priority in angle
// brackets, which the journal takes as the line's priority.

#include <string>

namespace service::journal {

enum Priority { Critical = 2, Error = 3, Warning = 4, Notice = 5, Info = 6 };

void Log(Priority priority, const std::string& message);

}  // namespace service::journal
