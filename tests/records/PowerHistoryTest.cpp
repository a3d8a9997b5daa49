// The power history file: its ring, read back in time order whatever turn it is on, records a
// crash tore or a header a crash lost, and root's file at its fixed place.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "records/PowerHistoryFile.h"
#include "records/PowerHistoryReader.h"
#include "records/PowerHistoryWriter.h"
#include "records/PowerMinute.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace powerhistory;

constexpr std::int64_t kStart = 1'765'000'020 - 1'765'000'020 % 60;

PowerSample Minute(int index) {
    PowerSample sample;
    sample.minuteStart = kStart + 60 * std::int64_t{index};
    sample.polls = 12;
    sample.inputVoltage = ValueRange{118.0f + index % 5, 121.5f, 119.25f};
    sample.runtime = ValueRange{1500, 1500, 1500};  // load and charge not reported
    return sample;
}

std::vector<std::int64_t> TimesOf(const std::vector<PowerSample>& samples) {
    std::vector<std::int64_t> times;
    for (const PowerSample& s : samples) times.push_back(s.minuteStart);
    return times;
}

std::vector<std::int64_t> MinuteTimes(int first, int last) {
    std::vector<std::int64_t> times;
    for (int i = first; i <= last; ++i) times.push_back(Minute(i).minuteStart);
    return times;
}

class PowerHistoryTest : public ::testing::Test {
protected:
    std::unique_ptr<PowerHistoryWriter> Writer(std::uint32_t capacity) {
        return PowerHistoryWriter::Attach(
            platform::UniqueFd(open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)), capacity);
    }
    void WriteMinutes(PowerHistoryWriter& writer, int first, int last) {
        for (int i = first; i <= last; ++i) ASSERT_TRUE(writer.Append(Minute(i), 97.0f, 127.0f));
    }
    std::vector<PowerSample> ReadAll() {
        PowerHistoryReader reader;
        EXPECT_TRUE(reader.Open(m_path));
        return reader.Samples(INT64_MIN, INT64_MAX);
    }
    // Overwrites `size` bytes at `offset` as a writer cut short would leave them.
    void Garble(std::uint64_t offset, std::size_t size) {
        const platform::UniqueFd fd(open(m_path.c_str(), O_WRONLY | O_CLOEXEC));
        const std::vector<std::uint8_t> junk(size, 0xA5);
        ASSERT_EQ(pwrite(fd.Get(), junk.data(), size, static_cast<off_t>(offset)),
                  static_cast<ssize_t>(size));
    }
    static std::uint64_t SlotOffset(std::uint32_t slot) { return kHeaderSize + slot * kRecordSize; }

    testenv::TempDir m_dir;
    std::string m_path = m_dir / "history.dat";
};

TEST_F(PowerHistoryTest, RecordKeepsEveryValueAndMarksTheAbsentOnes) {
    const PowerSample sample = Minute(3);
    const auto bytes = EncodeSample(sample);
    const std::optional<PowerSample> decoded = DecodeSample(bytes.data());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, sample);
    EXPECT_FALSE(decoded->load);
    EXPECT_FALSE(decoded->charge);
    // Any changed byte, time, values or checksum, makes the record unreadable.
    for (std::size_t at : {0u, 9u, 30u, 63u}) {
        auto torn = bytes;
        torn[at] ^= 0x10;
        EXPECT_FALSE(DecodeSample(torn.data())) << "byte " << at;
    }
}

TEST_F(PowerHistoryTest, MinuteGathersMinimumMaximumAndMeanOfThePollsThatHadEachValue) {
    PowerMinute minute;
    minute.Add({120.0, 40.0, std::nullopt, 900.0});
    minute.Add({90.0, std::nullopt, std::nullopt, 600.0});
    minute.Add({105.0, 50.0, std::nullopt, 300.0});
    const PowerSample sample = minute.Finish(kStart);
    EXPECT_EQ(sample.polls, 3);
    EXPECT_EQ(sample.inputVoltage, (ValueRange{90, 120, 105}));
    EXPECT_EQ(sample.load, (ValueRange{40, 50, 45}));
    EXPECT_EQ(sample.runtime, (ValueRange{300, 900, 600}));
    EXPECT_FALSE(sample.charge);
}

// The file never changes size, and the ring reads back oldest first at every turn of it, both
// whole and through time windows that cross the end of the file.
TEST_F(PowerHistoryTest, RingKeepsItsSizeAndReadsBackInOrderAtEveryTurn) {
    struct Case {
        int written;
        int firstKept;
    };
    const Case cases[] = {{1, 0}, {3, 0}, {5, 0}, {6, 1}, {9, 4}, {10, 5}, {23, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::filesystem::remove(m_path);
        auto writer = Writer(5);
        ASSERT_TRUE(writer);
        WriteMinutes(*writer, 0, c.written - 1);
        EXPECT_EQ(std::filesystem::file_size(m_path), FileSize(5));
        EXPECT_EQ(TimesOf(ReadAll()), MinuteTimes(c.firstKept, c.written - 1));

        PowerHistoryReader reader;
        ASSERT_TRUE(reader.Open(m_path));
        for (int from = c.firstKept - 1; from <= c.written; ++from) {
            for (int to = from; to <= c.written + 1; ++to) {
                const auto expected =
                    MinuteTimes(std::max(from, c.firstKept), std::min(to, c.written) - 1);
                EXPECT_EQ(TimesOf(reader.Samples(Minute(from).minuteStart, Minute(to).minuteStart)),
                          expected)
                    << from << ".." << to;
            }
        }
    }
}

// A writer killed mid-record leaves bytes of two minutes in one slot: the reader leaves that
// slot out and still finds every window around it.
TEST_F(PowerHistoryTest, TornRecordIsSkipped) {
    auto writer = Writer(8);
    ASSERT_TRUE(writer);
    WriteMinutes(*writer, 0, 10);  // minutes 3..10 kept; minute 6 is in slot 6
    Garble(SlotOffset(6) + 20, 24);
    std::vector<std::int64_t> expected = MinuteTimes(3, 10);
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(TimesOf(ReadAll()), expected);

    PowerHistoryReader reader;
    ASSERT_TRUE(reader.Open(m_path));
    EXPECT_EQ(TimesOf(reader.Samples(Minute(6).minuteStart, Minute(8).minuteStart)),
              MinuteTimes(7, 7));
    EXPECT_EQ(TimesOf(reader.Samples(Minute(5).minuteStart, Minute(7).minuteStart)),
              MinuteTimes(5, 5));
}

// Killed between the record and the header: the newest minute lies in the slot the header
// still calls the oldest. Readers keep the ring in order; the next writer overwrites it.
TEST_F(PowerHistoryTest, RecordWrittenWithoutItsHeaderIsLeftOut) {
    auto writer = Writer(4);
    ASSERT_TRUE(writer);
    WriteMinutes(*writer, 0, 5);  // minutes 2..5; the oldest, minute 2, in slot 2
    const auto header = EncodeHeader(writer->Position());
    WriteMinutes(*writer, 6, 6);
    const platform::UniqueFd fd(open(m_path.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_EQ(pwrite(fd.Get(), header.data(), header.size(), 0), 64);

    EXPECT_EQ(TimesOf(ReadAll()), MinuteTimes(3, 5));
    writer = Writer(4);
    ASSERT_TRUE(writer);
    WriteMinutes(*writer, 7, 7);
    std::vector<std::int64_t> expected = MinuteTimes(3, 5);
    expected.push_back(Minute(7).minuteStart);
    EXPECT_EQ(TimesOf(ReadAll()), expected);
}

// A lost header is rebuilt from the records: writing goes on after the newest minute.
TEST_F(PowerHistoryTest, WriterRebuildsALostHeaderFromTheRecords) {
    for (int written : {3, 6, 9}) {
        SCOPED_TRACE(written);
        std::filesystem::remove(m_path);
        auto writer = Writer(6);
        ASSERT_TRUE(writer);
        WriteMinutes(*writer, 0, written - 1);
        writer.reset();
        Garble(30, 8);
        EXPECT_TRUE(ReadAll().empty());

        writer = Writer(6);
        ASSERT_TRUE(writer);
        WriteMinutes(*writer, written, written);
        EXPECT_EQ(TimesOf(ReadAll()), MinuteTimes(std::max(0, written - 5), written));
    }
}

TEST_F(PowerHistoryTest, MinuteNotAfterTheNewestIsRefused) {
    auto writer = Writer(6);
    ASSERT_TRUE(writer);
    WriteMinutes(*writer, 0, 4);
    EXPECT_FALSE(writer->Append(Minute(4), std::nullopt, std::nullopt));
    EXPECT_FALSE(writer->Append(Minute(2), std::nullopt, std::nullopt));
    EXPECT_EQ(TimesOf(ReadAll()), MinuteTimes(0, 4));
}

TEST_F(PowerHistoryTest, ForeignFileIsLeftAloneByTheWriterAndTheReader) {
    ASSERT_TRUE(testenv::WriteFile(m_path, std::string(FileSize(4), 'x')));
    PowerHistoryWriter::AttachError error{};
    EXPECT_FALSE(PowerHistoryWriter::Attach(
        platform::UniqueFd(open(m_path.c_str(), O_RDWR | O_CLOEXEC)), 4, &error));
    EXPECT_EQ(error, PowerHistoryWriter::AttachError::Foreign);
    PowerHistoryReader reader;
    EXPECT_FALSE(reader.Open(m_path));
}

// Root's file at its fixed place below the system root: made 0644 in a 0755 folder whatever
// the umask, and a file of another layout there replaced by one of the history's own size.
TEST_F(PowerHistoryTest, RootHistoryIsMadeReadableByAllAtItsFixedSize) {
    testenv::ScopedEnv env("VELUNDER_SYSROOT", m_dir.Path().string());
    std::filesystem::create_directories(m_dir / "var/lib");
    std::filesystem::permissions(m_dir.Path(), std::filesystem::perms(0755));
    const mode_t oldMask = umask(077);
    auto writer = OpenRootHistoryWriter(5);
    umask(oldMask);
    ASSERT_TRUE(writer);
    const std::string path = RootHistoryPath();
    EXPECT_EQ(path, m_dir / "var/lib/velunder/history.dat");
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    ASSERT_EQ(stat((m_dir / "var/lib/velunder").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
    writer.reset();

    ASSERT_TRUE(testenv::WriteFile(path, "an older file"));
    writer = OpenRootHistoryWriter(5);
    ASSERT_TRUE(writer);
    EXPECT_EQ(std::filesystem::file_size(path), FileSize(5));
}

}  // namespace
