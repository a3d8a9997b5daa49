// The NUT worker's reconnects (one attempt per poll period, however often it is woken), and the
// wait for its requests to be sent.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "devgate/NutWorker.h"
#include "tests/devgate/FakeMonotonicClock.h"
#include "tests/support/LoopbackSocket.h"
#include "tests/support/ScriptedNutServer.h"

namespace devgate {
namespace {

using namespace std::chrono_literals;

// A server that takes each connection and closes it at once, as a upsd shutting down would;
// it counts the connections.
class ClosingServer {
public:
    ClosingServer() {
        int port = 0;
        m_listener = testenv::BindLoopback(&port);
        listen(m_listener, 8);
        m_port = static_cast<std::uint16_t>(port);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd waiting{m_listener, POLLIN, 0};
                if (poll(&waiting, 1, 10) <= 0) continue;
                const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    ++m_accepted;
                    close(client);
                }
            }
        });
    }
    ~ClosingServer() {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    std::uint16_t Port() const { return m_port; }
    int Accepted() const { return m_accepted; }

private:
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

TEST(NutWorker, ALostLinkIsTriedOncePerPollPeriodWhateverWakesTheWorker) {
    ClosingServer server;
    NutSettings settings;
    settings.target = NutTarget{"ups", "127.0.0.1", server.Port()};
    settings.period = 20ms;  // the worker wakes often; the clock says no period has passed
    FakeMonotonicClock clock;
    NutWorker worker(settings, clock);

    for (int i = 0; i < 20; ++i) {
        worker.SetVariable("input.transfer.low", "90");  // each write wakes the worker
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(server.Accepted(), 1);
    unsigned seen = 0;
    std::vector<DeviceState> passed;
    DeviceState state;
    worker.Collect(&seen, &passed, &state);
    EXPECT_EQ(state.link, LinkState::Unreachable);

    clock.Advance(settings.period);
    for (int i = 0; i < 200 && server.Accepted() < 2; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(server.Accepted(), 2) << "the next period brings the next attempt";
}

TEST(NutWorker, WaitsUntilItsRequestsWereSent) {
    testenv::ScriptedNutServer server{"ups", {{"ups.status", "OL"}}, {"shutdown.return"}};
    NutSettings settings;
    settings.target = NutTarget{"ups", "127.0.0.1", server.Port()};
    settings.period = 1h;  // only the requests wake the worker
    NutWorker worker(settings);

    worker.SetVariable("ups.delay.shutdown", "120");
    worker.RunCommand("shutdown.return");
    ASSERT_TRUE(worker.WaitForRequests(30s));
    std::vector<std::string> sent;
    for (const auto& line : server.Received()) {
        if (line.starts_with("SET VAR") || line.starts_with("INSTCMD")) sent.push_back(line);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"SET VAR ups ups.delay.shutdown \"120\"",
                                              "INSTCMD ups shutdown.return"}));
}

TEST(NutWorker, RequestsForAnUpsdOutOfReachAreGivenUpWithoutWaiting) {
    ClosingServer server;
    NutSettings settings;
    settings.target = NutTarget{"ups", "127.0.0.1", server.Port()};
    settings.period = 20ms;
    FakeMonotonicClock clock;  // no period passes: no second attempt to connect
    NutWorker worker(settings, clock);

    worker.RunCommand("shutdown.return");
    EXPECT_TRUE(worker.WaitForRequests(30s));
}

}  // namespace
}  // namespace devgate
