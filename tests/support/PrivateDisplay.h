#pragma once
// A display of the test's own for programs that need a real one: Xvfb picks a free number and
// tells it on its standard output; DISPLAY names it for the life of the object.

#include <optional>
#include <string>

#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace testenv {

class PrivateDisplay {
public:
    PrivateDisplay()
        : m_server({"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}) {
        const std::optional<std::string> number = m_server.ReadLine();
        if (!m_server.Started() || !number || number->empty()) return;
        m_env.Set("DISPLAY", ":" + *number);
        m_ready = true;
    }
    bool Ready() const { return m_ready; }

private:
    ChildProcess m_server;
    ScopedEnv m_env;
    bool m_ready = false;
};

}  // namespace testenv
