// A separate process for the platform tests: it does one thing that only a second process can
// show (take a named mutex, add to a shared counter, report how it was started) and reports on
// standard output, one line at a time.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/Clock.h"
#include "platform/NamedMutex.h"
#include "platform/RegistryStore.h"

namespace {

using platform::WaitResult;

const char* Name(WaitResult result) {
    switch (result) {
        case WaitResult::Acquired:
            return "acquired";
        case WaitResult::Abandoned:
            return "abandoned";
        case WaitResult::TimedOut:
            return "timedout";
        case WaitResult::Failed:
            return "failed";
    }
    return "?";
}

// increment STORE COUNT: COUNT read-modify-write increments of one DWORD, each a transaction.
int Increment(const std::string& store, int count) {
    platform::RegistryStore registry(platform::RegHive::CurrentUser, store);
    for (int i = 0; i < count; ++i) {
        const auto result = registry.Transact([](platform::RegTransaction& t) {
            platform::RegValue value;
            std::uint32_t counter = 0;
            if (t.GetValue("Load\\Counter", "Value", &value) == platform::RegResult::Ok &&
                value.data.size() == 4) {
                for (int b = 3; b >= 0; --b) counter = (counter << 8) | value.data[b];
            }
            return t.SetValue("Load\\Counter", "Value", platform::RegValue::Dword(counter + 1)) ==
                   platform::RegResult::Ok;
        });
        if (result != platform::RegResult::Ok) {
            std::cerr << "increment failed: " << registry.LastError() << "\n";
            return 1;
        }
    }
    return 0;
}

// hold DIR NAME: reports whether the name existed, takes the mutex, reports the wait's result,
// then releases it on the line "release" and ends at the end of its input.
int Hold(const std::string& dir, const std::string& name) {
    platform::NamedMutex mutex(name, dir);
    std::cout << "existed=" << mutex.AlreadyExisted() << std::endl;
    std::cout << Name(mutex.Wait(-1)) << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            mutex.Release();
            std::cout << "released" << std::endl;
        }
    }
    return 0;
}

// open DIR NAME: reports whether the name existed and keeps it open until its input ends.
int Open(const std::string& dir, const std::string& name) {
    platform::NamedMutex mutex(name, dir);
    std::cout << "existed=" << mutex.AlreadyExisted() << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

// try DIR NAME TIMEOUT: one wait; reports its result.
int Try(const std::string& dir, const std::string& name, long timeoutMs) {
    platform::NamedMutex mutex(name, dir);
    const WaitResult result = mutex.Wait(timeoutMs);
    std::cout << Name(result) << std::endl;
    if (result == WaitResult::Acquired || result == WaitResult::Abandoned) mutex.Release();
    return 0;
}

// report FILE ARGS...: writes the working folder, where its standard streams lead, and each
// argument on a line of its own to FILE (through a temporary name, so FILE appears complete).
int Report(const std::string& file, int argc, char** argv) {
    const std::string temporary = file + ".part";
    {
        std::ofstream out(temporary);
        char cwd[4096] = {};
        out << "cwd=" << (getcwd(cwd, sizeof(cwd)) ? cwd : "?") << "\n";
        for (int fd = 0; fd < 3; ++fd) {
            char target[4096] = {};
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            const ssize_t n = readlink(link.c_str(), target, sizeof(target) - 1);
            out << "fd" << fd << "=" << (n > 0 ? target : "closed") << "\n";
        }
        for (int i = 0; i < argc; ++i) out << "arg=" << argv[i] << "\n";
    }
    return std::rename(temporary.c_str(), file.c_str()) == 0 ? 0 : 1;
}

// now: the local time the program's clock gives, to the second.
int Now() {
    const platform::DateTime t = platform::Clock::LocalNow();
    std::printf("%04d-%02d-%02dT%02d:%02d:%02d\n", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
    return 0;
}

// read-machine STORE KEY NAME: reads a DWORD of the machine hive at STORE, as any program of the
// running user would; prints "ok VALUE", "notfound", "unavailable" or "busy", then the store's
// error on standard error.
int ReadMachine(const std::string& store, const std::string& key, const std::string& name) {
    platform::RegistryStore registry(platform::RegHive::LocalMachine, store);
    platform::RegValue value;
    switch (registry.GetValue(key, name, &value)) {
        case platform::RegResult::Ok: {
            std::uint32_t number = 0;
            for (std::size_t i = value.data.size(); i-- > 0;) number = number << 8 | value.data[i];
            std::cout << "ok " << number << std::endl;
            break;
        }
        case platform::RegResult::NotFound:
            std::cout << "notfound" << std::endl;
            break;
        case platform::RegResult::Busy:
            std::cout << "busy" << std::endl;
            break;
        default:
            std::cout << "unavailable" << std::endl;
    }
    std::cerr << registry.LastError() << std::endl;
    return 0;
}

// cut-short STORE: changes the store in one transaction that overflows SQLite's page cache, so
// that the database file itself is changed before the end, and dies before committing: the
// journal left beside the store is hot, as after a crash or a power cut.
int CutShort(const std::string& store) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    const char* sql =
        "PRAGMA cache_size = 2; BEGIN IMMEDIATE;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
        "  INSERT INTO reg_values(key, fold, name, type, data)"
        "  SELECT 'cut', 'v' || i, 'v' || i, 3, randomblob(4000) FROM n;";
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return 1;
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "increment" && argc == 4) return Increment(argv[2], std::stoi(argv[3]));
    if (command == "hold" && argc == 4) return Hold(argv[2], argv[3]);
    if (command == "open" && argc == 4) return Open(argv[2], argv[3]);
    if (command == "try" && argc == 5) return Try(argv[2], argv[3], std::stol(argv[4]));
    if (command == "report" && argc >= 3) return Report(argv[2], argc - 3, argv + 3);
    if (command == "now") return Now();
    if (command == "cut-short" && argc == 3) return CutShort(argv[2]);
    if (command == "read-machine" && argc == 5) return ReadMachine(argv[2], argv[3], argv[4]);
    std::cerr << "usage: increment|hold|open|try|report|now|cut-short|read-machine ...\n";
    return 2;
}
