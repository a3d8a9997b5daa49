#pragma once
// Helpers that give a test its own folder and its own settings stores, and put every variable
// they touch back as it was.

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "tests/support/Files.h"

namespace testenv {

// Sets (or with nullopt unsets) environment variables for the life of the object.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const std::string& name, const std::optional<std::string>& value) {
        Set(name, value);
    }
    ~ScopedEnv() {
        for (const auto& [name, old] : m_saved) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

// A fresh folder under the temporary folder ($TMPDIR, else /tmp), removed with its contents at
// the end.
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velunder-test-XXXXXX").string();
        m_path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& name) const { return (m_path / name).string(); }
    std::string operator/(const std::string& name) const { return File(name); }

private:
    std::filesystem::path m_path;
};

// A test's own machine, service and user settings stores, lock folder, run folder (not made:
// machine-wide locks fall back to the lock folder until a test makes it) and simulated UPS file.
class IsolatedSystem {
public:
    IsolatedSystem() {
        env.Set("VELUNDER_MACHINE_STORE", dir.File("machine.db"));
        env.Set("VELUNDER_USER_STORE", dir.File("user.db"));
        env.Set("VELUNDER_SERVICE_STORE", dir.File("service.db"));
        env.Set("VELUNDER_LOCK_DIR", dir.File("locks"));
        env.Set("VELUNDER_RUN_DIR", dir.File("run"));
        env.Set("DEVGATE_BACKEND", "sim");
        env.Set("DEVGATE_SIM_FILE", dir.File("ups.dev"));
        env.Set("XDG_STATE_HOME", dir.File("xdg-state"));
    }
    // Where the program keeps its usage records while it runs.
    std::string UsageFile() const { return dir.File("xdg-state") + "/velunder/datalog.trk"; }
    std::string DeviceFile() const { return dir.File("ups.dev"); }
    // The simulated UPS's file replaced whole, as upssim does.
    bool WriteDevice(const std::string& text) const {
        return WriteFileAtomically(DeviceFile(), text);
    }
    TempDir dir;
    ScopedEnv env;
};

}  // namespace testenv
