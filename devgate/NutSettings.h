#pragma once
// The settings of the UPS access library: which backend, and for NUT where the UPS is and where
// the credentials for writes are kept. Each is a value in the machine store, overridden by an
// environment variable for one run.

#include <chrono>
#include <optional>
#include <string>

#include "devgate/NutTarget.h"

namespace devgate {

// The library's values under the product key: Backend ("sim" or "nut"), NutUps (ups@host:port),
// NutCredentials (path of the credentials file).
constexpr const char* kDevgateSettingsKey =
    "SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\UPS";
constexpr const char* kBackendValue = "Backend";
constexpr const char* kNutUpsValue = "NutUps";
constexpr const char* kNutCredentialsValue = "NutCredentials";

struct NutSettings {
    NutTarget target;
    std::string credentialsPath;  // empty: no writes or commands are authorised
    std::chrono::milliseconds period{3000};
};

// DEVGATE_BACKEND, else the stored Backend, else the default: "nut" for the installed programs
// (a computer with the package is meant to watch its real UPS, and an installation that never
// stored a Backend gets this without any change to its store), "sim" for a build tree's.
std::string BackendName();
// DEVGATE_NUT, DEVGATE_NUT_CREDENTIALS and DEVGATE_NUT_POLL_MS over the stored values; nullopt
// when the target text names no UPS. As root the credentials path is RootNutCredentialsPath(),
// and it is everybody's default too: the NUT set-up writes the window's user there, readable by
// the administrators' group.
std::optional<NutSettings> NutSettingsFromEnvironment();

struct NutCredentials {
    std::string user;
    std::string password;
};

enum class CredentialsStatus { Ok, Missing, Refused };

// The administrators' credentials file, root:sudo 0640: <system root>/etc/velunder/nut-credentials,
// the default where the settings name none.
std::string SharedNutCredentialsPath();

// The file a process running as root takes the credentials from, whatever the settings name:
// <system root>/etc/velunder/nut-service-credentials (the UPS service's own NUT user) where that
// name exists, else the shared file. The settings are written by the administrators' group, who
// must not make root read a file of its choice.
std::string RootNutCredentialsPath();

// The credentials for the settings' UPS, by the rule for the running user (below). Called just
// before they are sent, so that the target is judged as it is then.
CredentialsStatus LoadNutCredentials(const NutSettings& settings, NutCredentials* credentials);

// Root's rule: the target must be one root may send them to (NutTargetTrust.h), and the file is
// RootNutCredentialsPath() in folders only root may change, owned by root, writable by nobody
// else, readable by nobody but root and the group, which is root or sudo.
CredentialsStatus LoadRootNutCredentials(const NutTarget& target, NutCredentials* credentials);

// Everybody else's rule: the file at path (the setting), never through a link, owned by root or
// by the running user, its group root or sudo, and others may not read, write or run it:
// credentials readable by every user would let any of them change the UPS.
CredentialsStatus LoadUserNutCredentials(const std::string& path, NutCredentials* credentials);

// Either rule reads "user = NAME" and "password = SECRET" lines ("#" comments); a file that
// breaks the rule is Refused, and nothing of it is kept.

}  // namespace devgate
