#include "service/Journal.h"

#include <unistd.h>

namespace service::journal {

void Log(Priority priority, const std::string& message) {
    // One write per line, so that lines of several threads or processes never mix.
    const std::string line = "<" + std::to_string(priority) + ">" + message + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace service::journal
