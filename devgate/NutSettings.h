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

// DEVGATE_BACKEND, else the stored Backend, else "sim".
std::string BackendName();
// DEVGATE_NUT, NUT_CREDENTIALS and DEVGATE_NUT_POLL_MS over the stored values; nullopt when the
// target text names no UPS.
std::optional<NutSettings> NutSettingsFromEnvironment();

struct NutCredentials {
    std::string user;
    std::string password;
};

enum class CredentialsStatus { Ok, Missing, Refused };

// Reads "user = NAME" and "password = SECRET" lines ("#" comments). The file must be a regular
// file owned by root (or by the user running us) that others cannot read, write or run:
// credentials readable by every user would let any of them change the UPS. Anything else is
// Refused, and nothing of it is kept.
CredentialsStatus LoadNutCredentials(const std::string& path, NutCredentials* credentials);

}  // namespace devgate
