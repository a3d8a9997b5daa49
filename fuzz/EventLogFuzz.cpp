// Arbitrary bytes as the event log: every figure of the statistics must come out without fault
// and agree with the literal statistics; and for half the inputs, written as the log file, every
// query of the store must agree too, and an append must leave whole records with the new one
// last. The first input byte picks the period start, the size limit and whether the file is
// used; the rest is the log. Run with TMPDIR on a memory file system: appends write through.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/SettingsKeys.h"
#include "platform/RegistryStore.h"
#include "records/EventLogDigest.h"
#include "records/EventLogStore.h"
#include "records/PowerEventStats.h"
#include "records/TextTable.h"
#include "tests/records/ReferenceStats.h"
#include "tests/support/TestEnv.h"

namespace {

// With 0 not even one record fits the limit, so an append there has to make room; 1 and 16 allow
// logs that fit as well as logs that do not.
constexpr std::uint32_t kSizeLimitsKiB[] = {0, 1, 16};

struct FuzzSystem {
    // logPath is built from system, so system must stay declared before it. Each limit gets a key
    // of its own, pushed in the order of kSizeLimitsKiB, so that one index picks both the key and
    // its limit.
    FuzzSystem() : logPath(system.dir.File("eventlog.dat")) {
        platform::RegistryStore machine(platform::RegHive::LocalMachine);
        for (const std::uint32_t kib : kSizeLimitsKiB) {
            const std::string key = "SOFTWARE\\QEL\\Fuzz\\MaxSize" + std::to_string(kib);
            machine.SetValue(key, settings::kImagePath, platform::RegValue::Sz(logPath));
            machine.SetValue(key, settings::kMaxSize, platform::RegValue::Dword(kib));
            keys.push_back(key);
        }
        machine.SetValue(settings::kTechnicalDataKey, settings::kTestUsage,
                         platform::RegValue::Dword(1));
    }

    testenv::IsolatedSystem system;
    std::string logPath;
    std::vector<std::string> keys;
};

// Made once and kept for the whole run: the inputs share its folder and registry values, and the
// log file is rewritten for each input that uses it.
FuzzSystem* g_system = nullptr;

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "violated: %s\n", what);
    std::abort();
}

// Bytes at the end that do not fill a record are left out, so log.size() is the count of whole
// records and may stand for fewer bytes than size.
std::vector<EventLogRecord> Records(const std::uint8_t* data, std::size_t size) {
    std::vector<EventLogRecord> records;
    for (std::size_t at = 0; at + EventLogRecord::kSize <= size; at += EventLogRecord::kSize) {
        records.push_back(EventLogRecord::Decode(data + at));
    }
    return records;
}

// Two missing records are the same; two present ones are compared by their encoded bytes. The
// has_value test comes first, so b is not read when it alone is empty.
bool Same(const std::optional<EventLogRecord>& a, const std::optional<EventLogRecord>& b) {
    return a.has_value() == b.has_value() && (!a || a->Encode() == b->Encode());
}

void CheckQueries(EventLogStore& store, const std::vector<EventLogRecord>& log,
                  const std::uint8_t* data, std::size_t size, std::uint8_t selector,
                  const EventTime& start) {
    std::uint64_t fileSize = 0;
    // The size is that of the raw file, a partial record at its end included, unlike the record
    // count checked below.
    Check(store.GetSize(&fileSize) == RESULT_OK && fileSize == size, "GetSize");
    // Anything from nothing to the whole file: selector 65 and size 100 give 2405 % 101 = 82. The
    // + 1 makes the full size reachable and keeps the divisor from being zero for an empty log.
    const std::uint64_t capacity = (selector * 37u) % (size + 1);
    // One byte more than Read is told of, filled with a mark that must survive, so that a write
    // past the capacity shows.
    std::vector<std::uint8_t> buffer(capacity + 1, 0xA5);
    std::uint64_t read = 0;
    // read is compared with capacity before the bytes are, which keeps data + read inside the
    // input.
    Check(store.Read(buffer.data(), capacity, &read) == RESULT_OK && read == capacity &&
              buffer[capacity] == 0xA5 && std::equal(data, data + read, buffer.begin()),
          "Read");
    std::vector<EventLogRecord> records;
    Check(store.ReadRecords(&records) == RESULT_OK && records.size() == log.size(), "ReadRecords");

    const std::uint32_t known = PowerEventStats::kProblemCodes[selector % 4];
    // Random bytes seldom hold a known problem code, so the first record's own code is asked for
    // as well: that one surely occurs in the log.
    for (const std::uint32_t code : {known, log.empty() ? 0u : log.front().code}) {
        int count = 0;
        Check(store.CountEvents(code, &start, &count) == RESULT_OK &&
                  count == ReferenceStats::CountEvents(log, code, start),
              "CountEvents");
        std::optional<EventLogRecord> latest;
        Check(store.FindLatest(code, start, &latest) == RESULT_OK &&
                  Same(latest, ReferenceStats::FindLatest(log, code, start)),
              "FindLatest");
    }
    Check(store.IsProblemOpen() == (!log.empty() && IsProblemStart(log.back().code)),
          "IsProblemOpen");
}

void CheckStatistics(const EventLogDigest& digest, const std::vector<EventLogRecord>& log,
                     const EventTime& start) {
    Check(digest.Result() == RESULT_OK, "digest read");
    for (const std::uint32_t code : PowerEventStats::kProblemCodes) {
        Check(digest.Period().Count(code) == ReferenceStats::CountEvents(log, code, start),
              "period count");
        Check(Same(digest.Period().Latest(code), ReferenceStats::FindLatest(log, code, start)),
              "period latest");
        // Here the reference starts from a default-made time, which stands for the whole log, not
        // from the period start.
        Check(digest.WholeLog().Count(code) == ReferenceStats::CountEvents(log, code, EventTime{}),
              "whole-log count");
    }
    const auto seconds = ReferenceStats::ProblemSeconds(log, start);
    for (int kind = 1; kind <= 4; ++kind) {
        // Kinds count from 1, the reference's array from 0.
        Check(digest.Period().ProblemSeconds(kind) == seconds[kind - 1], "durations");
    }
    Check(digest.IsProblemOpen() == (!log.empty() && IsProblemStart(log.back().code)),
          "problem open");

    static const TextTable texts({{stats_text::kNoDuration, "none"}, {stats_text::kDays, "days"}});
    // The results of these calls are not compared; they run to show that no log makes them fault.
    PowerEventStats stats(texts);
    stats.CountProblems(digest.Period());
    stats.SumProblemDurations(digest.Period());
    stats.FindLastProblem(digest.Period());
    stats.CountNotices(digest.WholeLog());
    stats.GetSelfTestSummary(digest.Period());
    stats.DescribeLastSelfTest(digest);
    stats.FormatDuration(stats.TotalDays());
}

void CheckAppend(EventLogStore& store, std::uint32_t limitKiB, std::size_t size,
                 const EventLogRecord& record) {
    Check(store.Append(record) == RESULT_OK, "Append");
    // The file is read directly, not through the store, so that a mistake in the store's own
    // reading cannot hide one in its writing.
    std::ifstream in(g_system->logPath, std::ios::binary);
    const std::vector<std::uint8_t> after{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    Check(after.size() % EventLogRecord::kSize == 0, "whole records after append");
    // The size is tested first, as stepping back one record from the end of a shorter vector would
    // be undefined.
    Check(after.size() >= EventLogRecord::kSize &&
              std::equal(after.end() - EventLogRecord::kSize, after.end(), record.Encode().begin()),
          "new record last");
    // The division drops a partial record at the end, which the append must not keep. If the whole
    // records and the new one fit the limit, none may be lost; otherwise the file must shrink to
    // the limit, or to a single record where the limit is smaller than that, as with 0.
    const std::uint64_t whole = size / EventLogRecord::kSize * EventLogRecord::kSize;
    const std::uint64_t limit = std::uint64_t{limitKiB} * 1024;
    if (whole + EventLogRecord::kSize <= limit) {
        Check(after.size() == whole + EventLogRecord::kSize, "append without making room");
    } else {
        Check(after.size() <= std::max<std::uint64_t>(limit, EventLogRecord::kSize), "room made");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_system = new FuzzSystem;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t inputSize) {
    // Without a first byte there is no selector to read, and size below would wrap around.
    if (inputSize == 0) return 0;
    const std::uint8_t selector = input[0];
    const std::uint8_t* data = input + 1;
    const std::size_t size = inputSize - 1;

    const std::vector<EventLogRecord> log = Records(data, size);
    // The start is one of the log's own times (so ties occur), or the whole log.
    const EventTime start =
        log.empty() || (selector & 0x80) ? EventTime{} : log[(selector >> 2) % log.size()].time;

    EventLogDigest digest(start);
    // Add takes a number of records, not of bytes.
    digest.Add(data, log.size());
    CheckStatistics(digest, log, start);
    if ((selector & 0x40) == 0) return 0;

    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // the store looks at it; trunc clears what the input before left.
    std::ofstream(g_system->logPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::size_t limitIndex = selector % std::size(kSizeLimitsKiB);
    EventLogStore store(g_system->keys[limitIndex], EventLogStore::Writer::User);
    // The queries and the digest read from the store must come before the append, which changes
    // the file they are compared with.
    CheckQueries(store, log, data, size, selector, start);
    CheckStatistics(EventLogDigest::Read(store, start), log, start);
    CheckAppend(store, kSizeLimitsKiB[limitIndex], size,
                log.empty() ? EventLogRecord{} : log[selector % log.size()]);
    return 0;
}
