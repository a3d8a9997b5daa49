#pragma once
// One connection to upsd, in this library's terms: every answer is a value, never an exception,
// and an error reply of upsd is told apart from a broken connection. Used by the worker thread
// only; every call may wait on the network for up to the time-out.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "devgate/DeviceState.h"
#include "devgate/NutSettings.h"

namespace nut {
class TcpClient;
}

namespace devgate {

enum class NutReply {
    Ok,
    NotSupported,  // the UPS does not report that variable or offer that command
    Refused,       // upsd refused the request (credentials, a value the UPS will not take)
    UpsGone,       // the UPS name is unknown or its driver is not connected
    Stale,         // the driver's data are stale
    LinkBroken,    // no connection, or it broke; the link is closed
};

// What became of a tracked write or command once upsd handed it to the driver.
enum class NutOutcome {
    Pending,  // the driver has not answered yet
    Done,
    Refused,  // the driver or the UPS would not carry it out
    Unknown,  // upsd no longer knows the tracking id (it forgets them after a while)
};

class NutLink {
public:
    NutLink();
    ~NutLink();
    NutLink(const NutLink&) = delete;
    NutLink& operator=(const NutLink&) = delete;

    bool Connected() const;
    NutReply Connect(const NutTarget& target, int timeoutSeconds);
    void Close();

    // The UPS names upsd serves, in its order.
    NutReply ListUps(std::vector<std::string>* names);
    NutReply CommandNames(const std::string& ups, std::set<std::string>* names);
    // The range a driver reports for a variable, as "min max" words.
    NutReply Range(const std::string& ups, const std::string& variable, double* low, double* high);
    NutReply Get(const std::string& ups, const std::string& variable, std::string* value);
    NutReply Login(const NutCredentials& credentials);
    // Has upsd answer each later write and command with a tracking id, so that what the driver
    // made of it can be asked for (an upsd without tracking refuses).
    NutReply EnableTracking();
    // *tracking: the id to ask about, empty when upsd does not track it.
    NutReply Set(const std::string& ups, const std::string& variable, const std::string& value,
                 std::string* tracking);
    NutReply Command(const std::string& ups, const std::string& command, std::string* tracking);
    NutReply Outcome(const std::string& tracking, NutOutcome* outcome);

    // upsmon's part of the protocol, after Login: counts this connection among the computers the
    // UPS feeds (LOGIN), claims the primary's role (PRIMARY, or MASTER for an upsd older than
    // 2.8.0), tells every computer to shut down (FSD), how many are logged in (NUMLOGINS), and
    // leaves (LOGOUT, which also closes the link).
    NutReply DeviceLogin(const std::string& ups);
    NutReply ClaimPrimary(const std::string& ups);
    NutReply ForcedShutdown(const std::string& ups);
    NutReply NumLogins(const std::string& ups, int* logins);
    NutReply Logout();

private:
    class Client;
    // Runs one request on the connection and turns what it throws into a reply.
    template <typename Request>
    NutReply Guarded(Request&& request);

    std::unique_ptr<Client> m_client;
};

}  // namespace devgate
