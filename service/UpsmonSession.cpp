/*
 * Keeps one login at upsd and follows the FSD flag through it. Poll logs in when needed, reads the
 * status and reports an FSD until it has been acted on. ForceOthersDown and LeaveForProtection
 * mark it as acted on, and a status without FSD clears that mark. A broken link drops the login,
 * so a later Poll connects again. Rejoin must follow a secondary's LeaveForProtection before it
 * can log in again.
 */
#include "service/UpsmonSession.h"

#include <sstream>
#include <thread>

#include "service/Journal.h"
#include "service/UpsmonBeside.h"

namespace service {

namespace {

constexpr int kTimeoutSeconds = 5;
constexpr std::chrono::seconds kLoginCheck{1};

// Compares whole words, since the status is a list split by spaces: "OB LB FSD" holds FSD, while a
// longer word containing it does not.
bool HasFlag(const std::string& status, const std::string& flag) {
    std::istringstream words(status);
    for (std::string word; words >> word;) {
        if (word == flag) return true;
    }
    return false;
}

const char* CredentialsProblem(devgate::CredentialsStatus status) {
    return status == devgate::CredentialsStatus::Missing
               ? "no NUT credentials for the service"
               : "the NUT credentials are not sent there (a remote upsd must be listed in the "
                 "root-owned host list)";
}

}  // namespace

// The name is copied from m_settings, not from the parameter, which has been moved from by then.
// This relies on m_settings being declared before m_ups.
UpsmonSession::UpsmonSession(devgate::NutSettings settings, NutRole role)
    : m_settings(std::move(settings)), m_role(role), m_ups(m_settings.target.ups) {}

const std::string& UpsmonSession::FindUps() {
    // Once found, the name is kept, so upsd is asked again only while it is still unknown.
    if (m_ups.empty()) m_ups = UpsNameAt(m_settings.target);
    return m_ups;
}

bool UpsmonSession::Poll() {
    // The login made here is used in the same poll. A failed attempt is repeated at the next one,
    // unless the session is held out.
    if (!m_loggedIn && !m_heldOut) m_loggedIn = LogIn();
    if (!m_loggedIn) return false;
    bool fsd = false;
    // A status that could not be read leaves the FSD flags as they were; a failed read is not
    // taken for a cleared flag.
    if (!ReadFsd(&fsd)) return false;
    if (fsd && !m_fsdShowing) journal::Log(journal::Notice, "NUT: the UPS shows FSD");
    m_fsdShowing = fsd;
    // A flag that went away was cleared by a restart of upsd: the next one is news again.
    if (!fsd) m_fsdActedOn = false;
    return fsd && !m_fsdActedOn;
}

// Goes from credentials to connection, UPS name, user login, device login and, for a primary, the
// claim to its role. A failure at any step returns false, and the next poll begins again from the
// first.
bool UpsmonSession::LogIn() {
    devgate::NutCredentials credentials;
    const auto status = devgate::LoadNutCredentials(m_settings, &credentials);
    if (status != devgate::CredentialsStatus::Ok) {
        Report(CredentialsProblem(status));
        return false;
    }
    const std::string where = m_settings.target.Text();
    if (m_link.Connect(m_settings.target, kTimeoutSeconds) != devgate::NutReply::Ok) {
        Report("cannot reach upsd at " + where);
        return false;
    }
    if (m_ups.empty()) {
        std::vector<std::string> names;
        if (m_link.ListUps(&names) == devgate::NutReply::Ok && !names.empty()) {
            m_ups = names.front();
        }
    }
    if (m_ups.empty()) {
        Report("upsd at " + where + " serves no UPS");
        m_link.Close();
        return false;
    }
    // Closes the link on a refusal, so that no half-finished login stays open at upsd.
    const auto refused = [&](const std::string& what) {
        Report("upsd at " + where + " refused " + what);
        m_link.Close();
        return false;
    };
    if (m_link.Login(credentials) != devgate::NutReply::Ok) return refused("the credentials");
    if (m_link.DeviceLogin(m_ups) != devgate::NutReply::Ok) return refused("LOGIN " + m_ups);
    if (m_role == NutRole::Primary && m_link.ClaimPrimary(m_ups) != devgate::NutReply::Ok) {
        return refused("the primary's role for " + m_ups);
    }
    // Forgets the last problem, so that the same one is reported again if it returns after a good
    // login.
    m_reported.clear();
    journal::Log(journal::Notice, "NUT: logged in to " + m_ups + "@" +
                                      where.substr(where.find('@') + 1) + " as " +
                                      NutRoleName(m_role));
    return true;
}

bool UpsmonSession::ReadFsd(bool* fsd) {
    std::string status;
    const devgate::NutReply reply = m_link.Get(m_ups, "ups.status", &status);
    // Only a broken link costs the login. Other failed replies keep it, and the next poll asks
    // again.
    if (reply == devgate::NutReply::LinkBroken) {
        // upsd restarted or the network broke: log in again, as upsmon does.
        m_loggedIn = false;
        Report("lost the connection to upsd at " + m_settings.target.Text());
        return false;
    }
    if (reply != devgate::NutReply::Ok) return false;
    *fsd = HasFlag(status, "FSD");
    return true;
}

int UpsmonSession::OtherLogins() {
    int logins = 0;
    if (!m_loggedIn || m_link.NumLogins(m_ups, &logins) != devgate::NutReply::Ok) return 0;
    // The count includes this computer's own login: 3 logins mean 2 others, and 1 or 0 means none.
    return logins > 1 ? logins - 1 : 0;
}

int UpsmonSession::ForceOthersDown(std::chrono::seconds hostSync) {
    // Set before anything can fail, so the FSD this computer raises does not come back from Poll
    // as a new order to act on.
    m_fsdActedOn = true;
    if (!m_loggedIn) {
        journal::Log(journal::Warning, "NUT: cannot set FSD: not logged in to upsd");
        return 0;
    }
    if (m_link.ForcedShutdown(m_ups) != devgate::NutReply::Ok) {
        journal::Log(journal::Warning, "NUT: upsd refused FSD for " + m_ups);
    } else {
        journal::Log(journal::Notice,
                     "NUT: FSD set for " + m_ups + ": waiting for the other computers to log out");
    }
    // upsmon's wait: the other computers log out as they go down; one that never does (crashed,
    // cut off) must not keep this one up until the battery is empty.
    const auto deadline = std::chrono::steady_clock::now() + hostSync;
    int others = 0;
    for (;;) {
        int logins = 0;
        // Without an answer there is nothing left to wait for, so the loop ends with the last
        // count it had.
        if (m_link.NumLogins(m_ups, &logins) != devgate::NutReply::Ok) break;
        others = logins > 1 ? logins - 1 : 0;
        // The count is checked before the time, so with nobody else logged in there is no sleep.
        // With 15 s allowed, the wait ends at the first check at or after the deadline.
        if (others == 0 || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kLoginCheck);
    }
    journal::Log(journal::Notice, others == 0
                                      ? "NUT: the other computers have logged out"
                                      : "NUT: " + std::to_string(others) +
                                            " other login(s) left after the host-sync time");
    return others;
}

void UpsmonSession::LeaveForProtection() {
    if (m_fsdShowing) m_fsdActedOn = true;
    // The primary stays: its login tells the others' upsmon that the UPS is still watched, and
    // it goes down last.
    if (m_role != NutRole::Secondary) return;
    // Set even when not logged in; otherwise the next Poll would log in while the computer is
    // going down.
    m_heldOut = true;
    if (!m_loggedIn) return;
    m_link.Logout();
    m_loggedIn = false;
    journal::Log(journal::Notice, "NUT: logged out of upsd before protecting");
}

// Only lifts the hold; the login itself is made by the next Poll.
void UpsmonSession::Rejoin() { m_heldOut = false; }

void UpsmonSession::Report(const std::string& problem) {
    // Compares with the last problem only, so two problems that alternate are each written again.
    if (problem == m_reported) return;
    journal::Log(journal::Warning, "NUT: " + problem);
    m_reported = problem;
}

}  // namespace service
