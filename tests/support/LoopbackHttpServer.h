#pragma once
// A small HTTP server on 127.0.0.1 for tests of our posting programs: it keeps every request as it
// arrived (request line, header lines in order, body) and answers as the test chooses.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testenv {

struct HttpRequestRecord {
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;  // as sent, in order
    std::string body;  // Content-Length bytes (fewer when the sender stopped early)

    // The value of the first header of that name (any case), "" when absent.
    std::string Header(const std::string& name) const;
};

class LoopbackHttpServer {
public:
    enum class Answer {
        Ok,                // 200 with an empty body
        ServerError,       // 500 with an empty body
        Never,             // keeps the connection open without a word until the server stops
        StatusThenStall,   // sends the status line of a 200, then stalls as Never does
        HeadersThenStall,  // sends a 200's status line and headers, promising a body it never sends
    };

    explicit LoopbackHttpServer(Answer answer = Answer::Ok);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    bool Started() const { return m_listener >= 0; }
    int Port() const { return m_port; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

    std::size_t Connections() const;
    std::vector<HttpRequestRecord> Requests() const;
    // The requests once count of them arrived, or those there are when limit passes first.
    std::vector<HttpRequestRecord> WaitForRequests(
        std::size_t count, std::chrono::seconds limit = std::chrono::seconds(60)) const;

private:
    void AcceptLoop();
    void Serve(int connection);
    bool ReadRequest(int connection, HttpRequestRecord* request);
    bool WaitReadable(int fd);   // false once the server stops
    void Stall(int connection);  // until the client goes or the server stops

    Answer m_answer;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};  // written to on stop, so every waiting thread returns
    std::thread m_acceptor;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_arrived;
    std::vector<std::thread> m_workers;
    std::vector<HttpRequestRecord> m_requests;
    std::size_t m_connections = 0;
};

// A loopback port on which connections are refused for the life of the object: the port stays
// bound without listening, so no other process can take it meanwhile.
class RefusingLoopbackPort {
public:
    RefusingLoopbackPort();
    ~RefusingLoopbackPort();
    RefusingLoopbackPort(const RefusingLoopbackPort&) = delete;
    RefusingLoopbackPort& operator=(const RefusingLoopbackPort&) = delete;

    int Port() const { return m_port; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace testenv
