/*
 * Runs a small HTTP server on its own threads: the constructor binds, listens and starts one
 * accepting thread, which gives each connection to a worker that reads one request, records it,
 * answers as m_answer says and closes. m_mutex guards the request list, the connection count and
 * the growth of the worker list. One pipe stops everything: the destructor writes a byte that is
 * never read back, so every wait on a socket ends, and the threads are joined before the
 * descriptors they use are closed.
 */
#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "tests/support/LoopbackSocket.h"

namespace testenv {

namespace {

// Repeats send because it may take only part of the text. MSG_NOSIGNAL makes a client that has
// gone show up as a false return instead of a SIGPIPE that would end the test program.
bool SendAll(int fd, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The request line and the header lines, without the blank line that ends them.
void ParseHead(const std::string& head, HttpRequestRecord* request) {
    std::size_t lineStart = 0;
    for (bool firstLine = true; lineStart <= head.size(); firstLine = false) {
        std::size_t lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) lineEnd = head.size();
        const std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (firstLine) {
            const std::size_t space = line.find(' ');
            const std::size_t second = line.find(' ', space + 1);
            request->method = line.substr(0, space);
            request->target = line.substr(space + 1, second - space - 1);
        } else {
            const std::size_t colon = line.find(':');
            request->headers.emplace_back(
                line.substr(0, colon),
                colon == std::string::npos ? "" : Trim(line.substr(colon + 1)));
        }
    }
}

}  // namespace

std::string HttpRequestRecord::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return "";
}

LoopbackHttpServer::LoopbackHttpServer(Answer answer) : m_answer(answer) {
    // A failure in any step leaves m_listener at -1, so Started() is false and no thread runs.
    if (pipe2(m_wake, O_CLOEXEC) != 0) return;
    const int fd = BindLoopback(&m_port);
    if (fd < 0) return;
    if (listen(fd, 64) != 0) {
        close(fd);
        return;
    }
    m_listener = fd;
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    if (m_wake[1] >= 0) {
        [[maybe_unused]] const ssize_t n = write(m_wake[1], "x", 1);
    }
    // The acceptor goes first: once it has returned nothing adds to m_workers, so the list can be
    // walked without the lock. Holding m_mutex here could block a worker that still has a request
    // to record.
    if (m_acceptor.joinable()) m_acceptor.join();
    for (auto& worker : m_workers) worker.join();
    for (int fd : {m_listener, m_wake[0], m_wake[1]}) {
        if (fd >= 0) close(fd);
    }
}

std::size_t LoopbackHttpServer::Connections() const {
    std::lock_guard lock(m_mutex);
    return m_connections;
}

std::vector<HttpRequestRecord> LoopbackHttpServer::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<HttpRequestRecord> LoopbackHttpServer::WaitForRequests(
    std::size_t count, std::chrono::seconds limit) const {
    std::unique_lock lock(m_mutex);
    m_arrived.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
    return m_requests;
}

bool LoopbackHttpServer::WaitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        const int ready = poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // The wake pipe wins: when it and fd are ready together the answer is false, so a busy
        // client can't delay the stop.
        return ready > 0 && fds[1].revents == 0;
    }
}

void LoopbackHttpServer::AcceptLoop() {
    while (WaitReadable(m_listener)) {
        const int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        std::lock_guard lock(m_mutex);
        ++m_connections;
        // Each connection has its own thread, so a client that never finishes holds up no other.
        m_workers.emplace_back([this, connection] { Serve(connection); });
    }
}

void LoopbackHttpServer::Serve(int connection) {
    HttpRequestRecord request;
    if (ReadRequest(connection, &request)) {
        {
            // Recorded before any answer is sent, so a client that has its answer finds its
            // request in Requests().
            std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(request));
        }
        m_arrived.notify_all();
        switch (m_answer) {
            case Answer::Ok:
                SendAll(connection,
                        "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                break;
            case Answer::ServerError:
                SendAll(connection,
                        "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n"
                        "Connection: close\r\n\r\n");
                break;
            case Answer::Never:
                Stall(connection);
                break;
            case Answer::StatusThenStall:
                if (SendAll(connection, "HTTP/1.1 200 OK\r\n")) Stall(connection);
                break;
            case Answer::HeadersThenStall:
                if (SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n")) {
                    Stall(connection);
                }
                break;
        }
    }
    close(connection);
}

void LoopbackHttpServer::Stall(int connection) {
    // Bytes are read and dropped so that the client's close can be seen, as a recv of 0.
    while (WaitReadable(connection)) {
        char ignored[512];
        if (recv(connection, ignored, sizeof(ignored), 0) <= 0) break;
    }
}

bool LoopbackHttpServer::ReadRequest(int connection, HttpRequestRecord* request) {
    std::string data;
    std::size_t headEnd = std::string::npos;
    std::size_t bodyLength = 0;
    // The blank line after the head takes 4 bytes: with headEnd 60 and a Content-Length of 5,
    // reading goes on until data holds 69 bytes.
    while (headEnd == std::string::npos || data.size() < headEnd + 4 + bodyLength) {
        if (!WaitReadable(connection)) return false;
        char buffer[4096];
        const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n < 0 && errno == EINTR) continue;
        // If the stream ends after the head, the request is kept with a short body; if it ends
        // before, there is no request and Serve just closes.
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        if (headEnd == std::string::npos &&
            (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            ParseHead(data.substr(0, headEnd), request);
            bodyLength = std::strtoul(request->Header("Content-Length").c_str(), nullptr, 10);
        }
    }
    if (headEnd == std::string::npos) return false;
    request->body = data.substr(headEnd + 4, bodyLength);
    return true;
}

RefusingLoopbackPort::RefusingLoopbackPort() { m_socket = BindLoopback(&m_port); }

RefusingLoopbackPort::~RefusingLoopbackPort() {
    if (m_socket >= 0) close(m_socket);
}

}  // namespace testenv
