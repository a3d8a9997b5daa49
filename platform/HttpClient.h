#pragma once
// Posting one URL-encoded form to a web server over plain HTTP. The request carries the form's
// Content-Type and nothing else of our own; Host and Content-Length are the only other headers.
// Proxies come from the environment (http_proxy, no_proxy). The answer is not examined: the
// post counts as sent once the server has sent a status line, whatever the status, and the rest
// of the answer is not waited for.

#include <chrono>
#include <string>

namespace platform {

enum class HttpPostResult {
    Sent,
    NotOpened,   // the host is unusable, or no request could be prepared (libcurl missing or
                 // unusable): nothing went out
    SendFailed,  // resolving, connecting, sending or waiting for a status line failed or timed out
};

class HttpClient {
public:
    // timeout bounds the connect, and the whole exchange from start to the answer's status line.
    explicit HttpClient(std::chrono::milliseconds timeout);

    // host is "name", "name:port", "[v6]" or "[v6]:port" (port 80 when none); a host with user
    // name, password or anything but a host name in it is refused. path is the object path
    // ("/a/b.cfm"); a path without its leading "/" gets one. body goes out byte for byte.
    HttpPostResult PostForm(const std::string& host, const std::string& path,
                            const std::string& body) const;

private:
    std::chrono::milliseconds m_timeout;
};

}  // namespace platform
