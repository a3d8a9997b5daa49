// A second process for the log's concurrency tests:
//   write WRITER COUNT     append COUNT numbered records with code 5000 + WRITER
//   read STOPFILE          query the log in a loop until STOPFILE exists, checking every answer
//   watch STOPFILE         read the log as the window does, in a loop until STOPFILE exists,
//                          checking that every reading is whole, in order and unchanged while
//                          the mutex is held
//   hold MS MARKER         hold the log mutex for MS milliseconds (MARKER made once held)
//   open MS MARKER         keep the log mutex open, without holding it, for MS milliseconds
//   die-holding MARKER     take the log mutex and end without releasing it
// Exit 0 when every check held, 3 when one failed, 2 on bad arguments.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/NamedMutex.h"
#include "records/EventLogStore.h"
#include "records/KnownCodes.h"

namespace {

constexpr std::uint32_t kFirstWriterCode = 5000;
constexpr int kMaxWriters = 4;

void Touch(const std::string& path) { std::ofstream(path) << "1"; }

int Fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    return 3;
}

int Write(int writer, int count) {
    // A writer that follows MaxSize, as a user's does, whoever runs the test.
    EventLogStore store(settings::kEventloggingKey, EventLogStore::Writer::User);
    int retries = 0;
    for (int seq = 0; seq < count;) {
        EventLogRecord r;
        r.time = {2026,
                  1,
                  0,
                  1,
                  static_cast<std::uint16_t>(writer),
                  static_cast<std::uint16_t>(seq / 60),
                  static_cast<std::uint16_t>(seq % 60),
                  0};
        r.code = kFirstWriterCode + static_cast<std::uint32_t>(writer);
        const ErrCode result = store.Append(r);
        if (result == RESULT_NO_ACCESS) {
            ++retries;  // the log was busy for a whole second: a writer tries again
            continue;
        }
        if (result != RESULT_OK) return Fail("append failed with " + std::to_string(result));
        ++seq;
    }
    std::printf("retries %d\n", retries);
    return 0;
}

bool IsWriterRecord(const EventLogRecord& r) {
    return r.code >= kFirstWriterCode && r.code < kFirstWriterCode + kMaxWriters &&
           r.time.year == 2026 && r.time.month == 1 && r.time.day == 1 &&
           r.time.hour == r.code - kFirstWriterCode && r.time.second < 60;
}

int Read(const std::string& stopFile) {
    EventLogStore store(settings::kEventloggingKey);
    int reads = 0, busy = 0, previousTotal = 0;
    while (!std::filesystem::exists(stopFile)) {
        int total = 0;
        ErrCode result = RESULT_OK;
        for (int w = 0; w < kMaxWriters && result == RESULT_OK; ++w) {
            result = store.CountEvents(kFirstWriterCode + w, nullptr, &total);
        }
        if (result == RESULT_NO_ACCESS || result == RESULT_NO_FILE) {
            ++busy;
            continue;
        }
        if (result != RESULT_OK) return Fail("count failed with " + std::to_string(result));
        if (total < previousTotal) return Fail("the log shrank");
        previousTotal = total;

        std::uint64_t size = 0;
        if (store.GetSize(&size) == RESULT_OK && size % EventLogRecord::kSize != 0) {
            return Fail("size " + std::to_string(size) + " holds a partial record");
        }
        // Room for whole records beyond what GetSize saw: the log grows in between, and
        // whatever is read must still be whole records.
        std::vector<std::uint8_t> buffer((size / EventLogRecord::kSize + 200) *
                                         EventLogRecord::kSize);
        std::uint64_t bytesRead = 0;
        if (store.Read(buffer.data(), buffer.size(), &bytesRead) == RESULT_OK) {
            if (bytesRead % EventLogRecord::kSize != 0) return Fail("read a partial record");
            for (std::uint64_t at = 0; at < bytesRead; at += EventLogRecord::kSize) {
                if (!IsWriterRecord(EventLogRecord::Decode(&buffer[at]))) {
                    return Fail("damaged record at " + std::to_string(at));
                }
            }
        }
        ++reads;
    }
    std::printf("reads %d busy %d last %d\n", reads, busy, previousTotal);
    return 0;
}

// One reading as the window's pages take it: every record under one hold of the mutex. It is
// torn when a record is not one a writer writes, when the records are out of order, or when the
// file changed while the mutex was held (a writer that the mutex did not keep out). nullopt when
// the log could not be read this time.
std::optional<bool> ReadsWhole(EventLogStore& store, std::size_t* records) {
    bool whole = true;
    std::optional<EventTime> previous;
    EventLogStore::FileStamp held;
    *records = 0;
    const ErrCode result = store.VisitRecordBytes(
        [&](const std::uint8_t* bytes, std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                const EventLogRecord r = EventLogRecord::Decode(bytes + i * EventLogRecord::kSize);
                if (known_codes::IndexOf(r.code) < 0 ||
                    (previous && !IsAtOrAfter(r.time, *previous))) {
                    whole = false;
                }
                previous = r.time;
            }
            *records += count;
            // Long enough that a writer the mutex does not hold off lands within the hold.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (store.CurrentStamp() != held) whole = false;
        },
        &held);
    if (result != RESULT_OK) return std::nullopt;
    return whole;
}

int Watch(const std::string& stopFile) {
    EventLogStore store(settings::kEventloggingKey);
    int readings = 0, torn = 0;
    std::size_t records = 0, previous = 0;
    for (bool stopping = false; !stopping;) {
        stopping = std::filesystem::exists(stopFile);
        const std::optional<bool> whole = ReadsWhole(store, &records);
        if (!whole) {  // no log yet, or busy for a whole second
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (!*whole) ++torn;
        if (records < previous) return Fail("records were lost");
        previous = records;
        ++readings;
    }
    std::printf("readings %d torn %d records %zu\n", readings, torn, records);
    return torn == 0 ? 0 : 3;
}

int Hold(int ms, const std::string& marker) {
    platform::NamedMutex mutex(EventLogStore::kMutexName);
    if (mutex.Wait(-1) != platform::WaitResult::Acquired) return Fail("could not take the mutex");
    Touch(marker);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    mutex.Release();
    return 0;
}

int Open(int ms, const std::string& marker) {
    platform::NamedMutex mutex(EventLogStore::kMutexName);
    Touch(marker);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

int DieHolding(const std::string& marker) {
    platform::NamedMutex mutex(EventLogStore::kMutexName);
    if (mutex.Wait(-1) != platform::WaitResult::Acquired) return Fail("could not take the mutex");
    Touch(marker);
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "write")
        return Write(std::stoi(args[1]), std::stoi(args[2]));
    if (args.size() == 2 && args[0] == "read") return Read(args[1]);
    if (args.size() == 2 && args[0] == "watch") return Watch(args[1]);
    if (args.size() == 3 && args[0] == "hold") return Hold(std::stoi(args[1]), args[2]);
    if (args.size() == 3 && args[0] == "open") return Open(std::stoi(args[1]), args[2]);
    if (args.size() == 2 && args[0] == "die-holding") return DieHolding(args[1]);
    std::fprintf(stderr, "bad arguments\n");
    return 2;
}
