#pragma once
// A small server on a free loopback port that speaks enough of NUT's network protocol to stand in
// for upsd where a real driver cannot help (NUT's dummy driver has no instant commands): it
// serves one UPS with the variables the test sets and fixed commands, takes every login, sets the
// variables it serves on SET VAR, answers INSTCMD with OK (with a tracking id once the client asked
// for tracking; the commands named as failing then end in a failure, as a UPS that would not carry
// them out), and records each line a client sends.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackSocket.h"

namespace testenv {

class ScriptedNutServer {
public:
    ScriptedNutServer(std::string ups, std::map<std::string, std::string> variables,
                      std::set<std::string> commands, std::set<std::string> failing = {})
        : m_ups(std::move(ups)),
          m_variables(std::move(variables)),
          m_commands(std::move(commands)),
          m_failing(std::move(failing)) {
        int port = 0;
        m_listener = BindLoopback(&port);
        listen(m_listener, 4);
        m_port = static_cast<unsigned short>(port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~ScriptedNutServer() {
        m_stop = true;
        m_thread.join();
        close(m_listener);
    }
    ScriptedNutServer(const ScriptedNutServer&) = delete;
    ScriptedNutServer& operator=(const ScriptedNutServer&) = delete;

    unsigned short Port() const { return m_port; }
    void Set(const std::string& name, const std::string& value) {
        const std::lock_guard lock(m_mutex);
        m_variables[name] = value;
    }
    // Every line received so far, in order.
    std::vector<std::string> Received() const {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void Serve() {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            Talk(client);
            close(client);
        }
    }

    void Talk(int client) {
        m_tracking = false;
        std::string buffer;
        while (!m_stop) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, 20) <= 0) continue;
            char chunk[512];
            const ssize_t n = read(client, chunk, sizeof chunk);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
            for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
                std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                // NUT's client library ends some requests with a blank.
                while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
                    line.pop_back();
                {
                    const std::lock_guard lock(m_mutex);
                    m_received.push_back(line);
                }
                const std::string reply = Answer(line);
                if (write(client, reply.data(), reply.size()) < 0) return;
            }
        }
    }

    std::string Answer(const std::string& line) {
        std::istringstream words(line);
        std::string verb, what, ups, name;
        words >> verb >> what >> ups >> name;
        if (verb == "USERNAME" || verb == "PASSWORD" || verb == "LOGOUT") return "OK\n";
        if (verb == "LIST" && what == "UPS") {
            return "BEGIN LIST UPS\nUPS " + m_ups + " \"scripted\"\nEND LIST UPS\n";
        }
        if (verb == "LIST" && what == "CMD") {
            if (ups != m_ups) return "ERR UNKNOWN-UPS\n";
            std::string reply = "BEGIN LIST CMD " + m_ups + "\n";
            for (const auto& command : m_commands) reply += "CMD " + m_ups + " " + command + "\n";
            return reply + "END LIST CMD " + m_ups + "\n";
        }
        if (verb == "GET" && what == "VAR") {
            if (ups != m_ups) return "ERR UNKNOWN-UPS\n";
            const std::lock_guard lock(m_mutex);
            const auto it = m_variables.find(name);
            if (it == m_variables.end()) return "ERR VAR-NOT-SUPPORTED\n";
            return "VAR " + m_ups + " " + name + " \"" + it->second + "\"\n";
        }
        if (verb == "SET" && what == "VAR") {  // SET VAR ups name "value"
            if (ups != m_ups) return "ERR UNKNOWN-UPS\n";
            std::string value;
            std::getline(words >> std::ws, value);
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            const std::lock_guard lock(m_mutex);
            const auto it = m_variables.find(name);
            if (it == m_variables.end()) return "ERR VAR-NOT-SUPPORTED\n";
            it->second = value;
            return "OK\n";
        }
        if (verb == "SET" && what == "TRACKING") {
            m_tracking = ups == "ON";
            return "OK\n";
        }
        if (verb == "INSTCMD") {  // INSTCMD ups command
            if (what != m_ups) return "ERR UNKNOWN-UPS\n";
            if (!m_commands.count(ups)) return "ERR CMD-NOT-SUPPORTED\n";
            if (!m_tracking) return "OK\n";
            const std::string id = "T" + std::to_string(m_outcomes.size());
            m_outcomes[id] = m_failing.count(ups) ? "ERR FAILED\n" : "SUCCESS\n";
            return "OK TRACKING " + id + "\n";
        }
        if (verb == "GET" && what == "TRACKING") {  // GET TRACKING id
            const auto it = m_outcomes.find(ups);
            return it == m_outcomes.end() ? "ERR UNKNOWN\n" : it->second;
        }
        return "ERR INVALID-ARGUMENT\n";
    }

    const std::string m_ups;
    std::map<std::string, std::string> m_variables;
    const std::set<std::string> m_commands;
    const std::set<std::string> m_failing;
    // Of the server's thread only.
    bool m_tracking = false;
    std::map<std::string, std::string> m_outcomes;  // tracking id to GET TRACKING's answer
    int m_listener = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_received;
    std::thread m_thread;
};

}  // namespace testenv
