#include "platform/HttpClient.h"

#include <algorithm>
#include <cctype>

#include "platform/linux/CurlLibrary.h"

namespace platform {

namespace {

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
}

bool IsValidPort(const std::string& digits) {
    if (digits.empty() || digits.size() > 5) return false;
    if (!std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    const int port = std::stoi(digits);
    return port >= 1 && port <= 65535;
}

// Only a host name or address with an optional port may reach the URL, so that a host value can
// never bring in a user name, a password, another scheme or a path of its own.
bool IsValidHost(const std::string& host) {
    std::string name = host;
    std::string port;
    if (!host.empty() && host[0] == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string::npos || close == 1) return false;
        const std::string address = host.substr(1, close - 1);
        const bool addressOk = std::all_of(address.begin(), address.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (!addressOk) return false;
        const std::string rest = host.substr(close + 1);
        if (rest.empty()) return true;
        return rest[0] == ':' && IsValidPort(rest.substr(1));
    }
    const std::size_t colon = host.find(':');
    if (colon != std::string::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!IsValidPort(port)) return false;
    }
    return !name.empty() && std::all_of(name.begin(), name.end(), IsNameChar);
}

// Owns one easy handle and the header list it uses.
class CurlRequest {
public:
    explicit CurlRequest(const CurlFunctions& curl) : m_lib(curl), m_curl(curl.easyInit()) {}
    ~CurlRequest() {
        m_lib.slistFreeAll(m_headers);
        m_lib.easyCleanup(m_curl);
    }
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    bool Prepare(const std::string& url, const std::string& body, long timeoutMs) {
        if (!m_curl) return false;
        // Without these two blank entries curl adds "Accept: */*" and, for larger bodies,
        // "Expect: 100-continue", which some servers answer late or never.
        for (const char* line :
             {"Content-Type: application/x-www-form-urlencoded", "Accept:", "Expect:"}) {
            curl_slist* extended = m_lib.slistAppend(m_headers, line);
            if (!extended) return false;
            m_headers = extended;
        }
        return m_lib.easySetopt(m_curl, CURLOPT_URL, url.c_str()) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_PROTOCOLS_STR, "http") == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_POST, 1L) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_POSTFIELDS, body.data()) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_POSTFIELDSIZE_LARGE,
                                static_cast<curl_off_t>(body.size())) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_HTTPHEADER, m_headers) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs) == CURLE_OK &&
               // The whole exchange is bounded too, so that a server that answers never, or a
               // byte at a time, cannot keep the reporter or a feedback worker alive.
               m_lib.easySetopt(m_curl, CURLOPT_TIMEOUT_MS, timeoutMs) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_HEADERFUNCTION, StopAtStatusLine) == CURLE_OK &&
               m_lib.easySetopt(m_curl, CURLOPT_HEADERDATA, &m_answered) == CURLE_OK;
    }

    // Sent once the server has answered with a status line, whatever follows it or fails to.
    bool Perform() {
        const CURLcode result = m_lib.easyPerform(m_curl);
        return m_answered || result == CURLE_OK;
    }

private:
    // The first line of the answer is its status line (curl hands over whole lines). The rest
    // is not waited for: a server that stalls after it has still taken the post, and a wait
    // would only have the post counted as failed and sent again.
    static size_t StopAtStatusLine(char*, size_t, size_t, void* answered) {
        *static_cast<bool*>(answered) = true;
        return 0;  // ends the transfer
    }

    const CurlFunctions& m_lib;
    CURL* m_curl;
    curl_slist* m_headers = nullptr;
    bool m_answered = false;
};

}  // namespace

HttpClient::HttpClient(std::chrono::milliseconds timeout) : m_timeout(timeout) {}

HttpPostResult HttpClient::PostForm(const std::string& host, const std::string& path,
                                    const std::string& body) const {
    const CurlFunctions* curl = IsValidHost(host) ? Curl() : nullptr;
    if (!curl) return HttpPostResult::NotOpened;
    const std::string url = "http://" + host + (path.starts_with('/') ? path : "/" + path);
    CurlRequest request(*curl);
    if (!request.Prepare(url, body, static_cast<long>(m_timeout.count()))) {
        return HttpPostResult::NotOpened;
    }
    return request.Perform() ? HttpPostResult::Sent : HttpPostResult::SendFailed;
}

}  // namespace platform
