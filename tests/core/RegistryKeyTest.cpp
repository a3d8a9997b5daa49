/*
 * Checks CRegistryKey, which opens one key of a hive and reads and writes its values, against a
 * store that belongs to the test. Values are mostly planted or inspected through a separate
 * RegistryStore, so the key object is tested against data it did not handle itself. Output
 * variables start from a preset, which shows whether a failed or short read touched them. The
 * tests cover failed opens, locked stores, buffer sizes and changes made while a key is open.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/RegistryKey.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TestEnv.h"

using platform::RegType;
using platform::RegValue;

namespace {

constexpr const char* kKey = "SOFTWARE\\QEL\\Test";

class RegistryKeyTest : public ::testing::Test {
protected:
    // Opens the store afresh for each write and closes it on return, so a key already open in the
    // test has to notice the change by itself.
    void Store(const char* name, const RegValue& value) {
        platform::RegistryStore store(platform::RegHive::LocalMachine);
        ASSERT_EQ(store.SetValue(kKey, name, value), platform::RegResult::Ok);
    }
    testenv::IsolatedSystem system;
};

struct DwordCase {
    const char* label;
    RegValue stored;
    bool readable;
    std::uint32_t expected;  // from a preset of 0xAABBCCDD
};

// The bytes are copied over the preset from the lowest address, and bytes not covered keep their
// old value. On a little-endian machine 1, 2, 3 over 0xAABBCCDD gives 0xAA030201, and the string
// "1" is 0x31 and a NUL, giving 0xAABB0031. An empty value succeeds and changes nothing, while
// eight bytes fail without copying the first four.
TEST_F(RegistryKeyTest, ReadDwordTakesAtMostFourBytesWhateverTheType) {
    const DwordCase cases[] = {
        {"dword", RegValue::Dword(0x01020304), true, 0x01020304},
        {"binary of 3 bytes fills the low bytes", RegValue::Binary({1, 2, 3}), true, 0xAA030201},
        {"binary of 4 bytes", RegValue::Binary({4, 3, 2, 1}), true, 0x01020304},
        {"binary of 8 bytes does not fit", RegValue::Binary({1, 2, 3, 4, 5, 6, 7, 8}), false,
         0xAABBCCDD},
        {"string \"1\" as raw bytes", RegValue::Sz("1"), true, 0xAABB0031},
        {"empty value", RegValue{RegType::None, {}}, true, 0xAABBCCDD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Store("Value", c.stored);
        CRegistryKey key(kKey, HKEY_LOCAL_MACHINE, false);
        std::uint32_t value = 0xAABBCCDD;
        EXPECT_EQ(key.ReadDword("Value", &value), c.readable);
        EXPECT_EQ(value, c.expected);
    }
}

TEST_F(RegistryKeyTest, FailedOpenAnswersEveryCallWithFalse) {
    CRegistryKey key("SOFTWARE\\QEL\\Missing", HKEY_LOCAL_MACHINE, false);
    EXPECT_EQ(key.GetState(), CRegistryKey::NotOpen);
    std::uint32_t value = 7;
    char text[260] = "preset";
    std::uint32_t size = sizeof(text);
    EXPECT_FALSE(key.ReadDword("Value", &value));
    EXPECT_FALSE(key.ReadString("Value", text, &size));
    EXPECT_FALSE(key.ReadString260("Value", text));
    EXPECT_FALSE(key.WriteDword("Value", 1));
    EXPECT_FALSE(key.WriteString("Value", "x", 2));
    EXPECT_EQ(value, 7u);
    EXPECT_STREQ(text, "preset");
    // Neither the failed open nor the refused writes may create the key as a side effect.
    EXPECT_FALSE(platform::RegistryStore(platform::RegHive::LocalMachine)
                     .KeyExists("SOFTWARE\\QEL\\Missing"));
}

// A store another program keeps locked is not a missing value: the caller learns that nothing is
// known and keeps its preset, and a missing value still reads as missing.
TEST_F(RegistryKeyTest, ALockedStoreReadsAsBusyNotAsMissing) {
    Store("Value", RegValue::Dword(5));
    // Opened before the lock, so the reads below fail on a key that is open. The one opened during
    // the lock covers the other case.
    CRegistryKey opened(kKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t value = 0;
    EXPECT_FALSE(opened.ReadDword("Missing", &value));
    EXPECT_FALSE(opened.Busy());
    {
        testenv::StoreLock lock(system.dir.File("machine.db"), testenv::StoreLock::Kind::Exclusive);
        ASSERT_TRUE(lock.Held());
        // Differs from the stored 5 and from 0, so a read that wrote anything would show.
        value = 9;
        EXPECT_FALSE(opened.ReadDword("Value", &value));
        EXPECT_TRUE(opened.Busy());
        EXPECT_EQ(value, 9u);
        char text[260] = "preset";
        EXPECT_FALSE(opened.ReadString260("Value", text));
        EXPECT_TRUE(opened.Busy());
        EXPECT_STREQ(text, "preset");

        CRegistryKey openedDuringLock(kKey, HKEY_LOCAL_MACHINE, false);
        EXPECT_EQ(openedDuringLock.GetState(), CRegistryKey::NotOpen);
        EXPECT_TRUE(openedDuringLock.Busy());
    }
    // The lock ended with the block. The same object reads again without being reopened, and Busy
    // goes back to false.
    EXPECT_TRUE(opened.ReadDword("Value", &value));
    EXPECT_FALSE(opened.Busy());
    EXPECT_EQ(value, 5u);
}

// The last argument asks for the key to be created if it is missing. Only the call that really
// makes it reports Created; later opens report Opened with either flag.
TEST_F(RegistryKeyTest, CreateFlagReportsCreatedThenOpened) {
    CRegistryKey first(kKey, HKEY_CURRENT_USER, true);
    EXPECT_EQ(first.GetState(), CRegistryKey::Created);
    CRegistryKey second(kKey, HKEY_CURRENT_USER, true);
    EXPECT_EQ(second.GetState(), CRegistryKey::Opened);
    CRegistryKey readOnly(kKey, HKEY_CURRENT_USER, false);
    EXPECT_EQ(readOnly.GetState(), CRegistryKey::Opened);
}

TEST_F(RegistryKeyTest, WritesAreReadBackByTheSameObject) {
    CRegistryKey key(kKey, HKEY_LOCAL_MACHINE, true);
    ASSERT_TRUE(key.WriteDword("Limit", 5));
    // The size counts the NUL: 11 characters and 1 make 12.
    ASSERT_TRUE(key.WriteString("Path", "C:\\Velunder", 12));
    std::uint32_t limit = 0;
    char path[260] = {};
    EXPECT_TRUE(key.ReadDword("Limit", &limit));
    EXPECT_TRUE(key.ReadString260("Path", path));
    EXPECT_EQ(limit, 5u);
    EXPECT_STREQ(path, "C:\\Velunder");

    RegValue stored;
    // Written as "Limit" and looked up as "limit", since value names ignore case.
    platform::RegistryStore(platform::RegHive::LocalMachine).GetValue(kKey, "limit", &stored);
    EXPECT_EQ(stored.type, RegType::Dword);
    EXPECT_EQ(stored.data.size(), 4u);
}

TEST_F(RegistryKeyTest, WriteStringNeverReadsPastTheText) {
    CRegistryKey key(kKey, HKEY_LOCAL_MACHINE, true);
    // The text takes 4 bytes with its NUL, though 200 are announced. Storing must stop at the NUL,
    // or it would read beyond the literal.
    ASSERT_TRUE(key.WriteString("Name", "abc", 200));
    RegValue stored;
    platform::RegistryStore(platform::RegHive::LocalMachine).GetValue(kKey, "Name", &stored);
    EXPECT_EQ(stored.type, RegType::Sz);
    EXPECT_EQ(stored.data, (std::vector<std::uint8_t>{'a', 'b', 'c', 0}));
}

TEST_F(RegistryKeyTest, ReadStringReportsTheSizeAndRefusesASmallBuffer) {
    Store("Name", RegValue::Sz("Velunder"));
    Store("Raw", RegValue{RegType::Sz, {'a', 'b'}});  // stored without its NUL
    CRegistryKey key(kKey, HKEY_LOCAL_MACHINE, false);

    char small[4] = "xyz";
    std::uint32_t size = sizeof(small);
    EXPECT_FALSE(key.ReadString("Name", small, &size));
    // The size goes in as the room in the buffer and comes back as the room needed: 8 letters and
    // the NUL make 9, too many for 4. The buffer stays as it was.
    EXPECT_EQ(size, 9u);
    EXPECT_STREQ(small, "xyz");

    char buffer[260];
    // The refused call left 9 here, so the size is set again for the new buffer.
    size = sizeof(buffer);
    ASSERT_TRUE(key.ReadString("Raw", buffer, &size));
    EXPECT_STREQ(buffer, "ab");
    // Two bytes are stored; the read adds the missing NUL and counts it.
    EXPECT_EQ(size, 3u);
}

TEST_F(RegistryKeyTest, ValuesAreSeenAtTheNextUseWithoutCaching) {
    Store("Terminate", RegValue::Dword(0));
    CRegistryKey key(kKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t value = 9;
    ASSERT_TRUE(key.ReadDword("Terminate", &value));
    EXPECT_EQ(value, 0u);
    Store("Terminate", RegValue::Dword(1));
    ASSERT_TRUE(key.ReadDword("TERMINATE", &value));
    EXPECT_EQ(value, 1u);
}

}  // namespace
