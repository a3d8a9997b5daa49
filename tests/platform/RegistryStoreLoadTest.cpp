/*
 * Starts four helper processes side by side, each adding 500 increments to one counter in a shared
 * store file, then reads the counter back in this process. The read comes after the last Wait, so
 * the total is final when it is checked: 4 * 500 = 2000.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/RegistryStore.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

// Several processes incrementing one DWORD through read-modify-write transactions: a lost
// update or a failed transaction shows as a total below the number of increments.
TEST(RegistryStoreLoadTest, ConcurrentIncrementsFromSeveralProcessesAreNeverLost) {
    constexpr int kProcesses = 4;
    constexpr int kIncrementsEach = 500;
    testenv::TempDir dir;
    const std::string store = dir / "load.db";

    std::vector<std::unique_ptr<testenv::ChildProcess>> children;
    // The children are started in one loop and waited for in another; waiting here would run them
    // one after the other and they would not compete.
    for (int i = 0; i < kProcesses; ++i) {
        children.push_back(std::make_unique<testenv::ChildProcess>(std::vector<std::string>{
            VLN_PLATFORM_TESTHELPER, "increment", store, std::to_string(kIncrementsEach)}));
        ASSERT_TRUE(children.back()->Started());
    }
    for (auto& child : children) {
        const auto result = child->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }

    platform::RegistryStore registry(platform::RegHive::CurrentUser, store);
    platform::RegValue value;
    ASSERT_EQ(registry.GetValue("Load\\Counter", "Value", &value), platform::RegResult::Ok);
    ASSERT_EQ(value.type, platform::RegType::Dword);
    ASSERT_EQ(value.data.size(), 4u);
    // The lowest byte comes first: 2000 is stored as D0 07 00 00, and 0xD0 | 0x07 << 8 gives 208 +
    // 1792.
    const std::uint32_t total = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                static_cast<std::uint32_t>(value.data[3]) << 24;
    EXPECT_EQ(total, static_cast<std::uint32_t>(kProcesses * kIncrementsEach));
}

}  // namespace
