/*
 * Wraps the NUT client library's TCP connection so that requests return a NutReply instead of
 * throwing. Connect creates the client, and the requests run as lambdas through Guarded, which
 * demands a live connection and sorts the exceptions. A broken connection closes the link, and
 * requests then answer LinkBroken until Connect succeeds again; an error reply from upsd leaves
 * the link open.
 */
#include "devgate/NutLink.h"

#include <nutclient.h>

#include <string_view>

#include "devgate/NutValue.h"

namespace devgate {

// The client with the protocol's plain GET and LIST, which keep upsd's order and words.
class NutLink::Client : public nut::TcpClient {
public:
    using nut::TcpClient::get;
    using nut::TcpClient::list;
};

namespace {

// Searches for parts of words, so VAR-NOT-SUPPORTED and CMD-NOT-SUPPORTED both match the first
// test. An error that matches nothing here, such as ACCESS-DENIED, counts as Refused.
NutReply Classify(std::string_view error) {
    const auto has = [&](std::string_view word) { return error.find(word) != error.npos; };
    if (has("NOT-SUPPORTED")) return NutReply::NotSupported;
    if (has("UNKNOWN-UPS") || has("DRIVER-NOT-CONNECTED")) return NutReply::UpsGone;
    if (has("DATA-STALE")) return NutReply::Stale;
    return NutReply::Refused;
}

}  // namespace

NutLink::NutLink() = default;
NutLink::~NutLink() { Close(); }

bool NutLink::Connected() const { return m_client && m_client->isConnected(); }

template <typename Request>
NutReply NutLink::Guarded(Request&& request) {
    if (!Connected()) return NutReply::LinkBroken;
    // IOException derives from NutException and must be caught first; otherwise a network failure
    // would pass for an error reply and the dead link would stay open.
    try {
        request(*m_client);
        return NutReply::Ok;
    } catch (const nut::IOException&) {
        Close();
        return NutReply::LinkBroken;
    } catch (const nut::NutException& error) {
        return Classify(error.what());
    } catch (const std::exception&) {
        // After any other exception it is unclear how far the exchange got, so the connection is
        // not used again.
        Close();
        return NutReply::LinkBroken;
    }
}

NutReply NutLink::Connect(const NutTarget& target, int timeoutSeconds) {
    Close();
    try {
        auto client = std::make_unique<Client>();
        client->setTimeout(timeoutSeconds);
        client->connect(target.host, target.port);
        // Kept only after connect has succeeded; a failed attempt leaves the link without a
        // client, and Connected stays false.
        m_client = std::move(client);
        return NutReply::Ok;
    } catch (const std::exception&) {
        return NutReply::LinkBroken;
    }
}

void NutLink::Close() {
    if (!m_client) return;
    try {
        m_client->disconnect();
    } catch (const std::exception&) {
        // Closing a broken connection has nothing left to tell.
    }
    // Reached even when disconnect threw, so the link ends up closed either way.
    m_client.reset();
}

NutReply NutLink::ListUps(std::vector<std::string>* names) {
    return Guarded([&](Client& client) {
        // Cleared before the question is sent, so a list that fails midway leaves no old names.
        // Without a connection the lambda does not run and *names stays as it was.
        names->clear();
        for (const auto& words : client.list("UPS")) {
            if (!words.empty()) names->push_back(words.front());
        }
    });
}

NutReply NutLink::CommandNames(const std::string& ups, std::set<std::string>* names) {
    return Guarded([&](Client& client) { *names = client.getDeviceCommandNames(ups); });
}

// A driver may report several ranges; the result spans them all, so "90 100" and "110 120" give 90
// and 120. The last two words of each answer are taken, whatever precedes them. If no readable
// number is found for either end, the reply is NotSupported, and *low and *high are written only
// on Ok.
NutReply NutLink::Range(const std::string& ups, const std::string& variable, double* low,
                        double* high) {
    std::optional<double> lowest, highest;
    const NutReply reply = Guarded([&](Client& client) {
        for (const auto& words : client.list("RANGE", ups + " " + variable)) {
            if (words.size() < 2) continue;
            const auto from = ParseNumber(words[words.size() - 2]);
            const auto to = ParseNumber(words.back());
            if (from && (!lowest || *from < *lowest)) lowest = from;
            if (to && (!highest || *to > *highest)) highest = to;
        }
    });
    if (reply != NutReply::Ok) return reply;
    if (!lowest || !highest) return NutReply::NotSupported;
    *low = *lowest;
    *high = *highest;
    return NutReply::Ok;
}

// The value is the last word of the answer; an empty answer gives an empty string and still Ok.
NutReply NutLink::Get(const std::string& ups, const std::string& variable, std::string* value) {
    return Guarded([&](Client& client) {
        const auto words = client.get("VAR", ups + " " + variable);
        *value = words.empty() ? std::string() : words.back();
    });
}

NutReply NutLink::Login(const NutCredentials& credentials) {
    return Guarded(
        [&](Client& client) { client.authenticate(credentials.user, credentials.password); });
}

NutReply NutLink::EnableTracking() {
    return Guarded([&](Client& client) { client.setFeature(nut::Client::TRACKING, true); });
}

NutReply NutLink::Set(const std::string& ups, const std::string& variable, const std::string& value,
                      std::string* tracking) {
    return Guarded(
        [&](Client& client) { *tracking = client.setDeviceVariable(ups, variable, value); });
}

NutReply NutLink::Command(const std::string& ups, const std::string& command,
                          std::string* tracking) {
    return Guarded([&](Client& client) { *tracking = client.executeDeviceCommand(ups, command); });
}

// The reply tells only whether upsd answered the question; what became of the write or command is
// in *outcome. Both kinds of failure the library knows end as Refused.
NutReply NutLink::Outcome(const std::string& tracking, NutOutcome* outcome) {
    return Guarded([&](Client& client) {
        switch (client.getTrackingResult(tracking)) {
            case nut::PENDING:
                *outcome = NutOutcome::Pending;
                break;
            case nut::SUCCESS:
                *outcome = NutOutcome::Done;
                break;
            case nut::UNKNOWN:
                *outcome = NutOutcome::Unknown;
                break;
            case nut::INVALID_ARGUMENT:
            case nut::FAILURE:
                *outcome = NutOutcome::Refused;
                break;
        }
    });
}

NutReply NutLink::DeviceLogin(const std::string& ups) {
    return Guarded([&](Client& client) { client.deviceLogin(ups); });
}

NutReply NutLink::ClaimPrimary(const std::string& ups) {
    const NutReply primary = Guarded([&](Client& client) { client.devicePrimary(ups); });
    // A broken link would fail the second request too. Any other refusal may come from an upsd
    // that knows only the older word, so that is tried, and its reply is the one returned.
    if (primary == NutReply::Ok || primary == NutReply::LinkBroken) return primary;
    return Guarded([&](Client& client) { client.deviceMaster(ups); });
}

NutReply NutLink::ForcedShutdown(const std::string& ups) {
    return Guarded([&](Client& client) { client.deviceForcedShutdown(ups); });
}

NutReply NutLink::NumLogins(const std::string& ups, int* logins) {
    return Guarded([&](Client& client) { *logins = client.deviceGetNumLogins(ups); });
}

NutReply NutLink::Logout() {
    const NutReply reply = Guarded([](Client& client) { client.logout(); });
    // Closes whatever the reply was, so a refused logout does not leave the connection open.
    Close();
    return reply;
}

}  // namespace devgate
