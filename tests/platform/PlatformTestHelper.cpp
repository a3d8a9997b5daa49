// A separate process for the platform tests: it does one thing that only a second process can
// show (take a named mutex, add to a shared counter, report how it was started) and reports on
// standard output, one line at a time.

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

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "increment" && argc == 4) return Increment(argv[2], std::stoi(argv[3]));
    if (command == "hold" && argc == 4) return Hold(argv[2], argv[3]);
    if (command == "open" && argc == 4) return Open(argv[2], argv[3]);
    if (command == "try" && argc == 5) return Try(argv[2], argv[3], std::stol(argv[4]));
    if (command == "report" && argc >= 3) return Report(argv[2], argc - 3, argv + 3);
    if (command == "now") return Now();
    std::cerr << "usage: increment|hold|open|try|report|now ...\n";
    return 2;
}
