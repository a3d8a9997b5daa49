// Libraries opened by name when first needed: a missing library or function is an answer, never
// a crash, and a library of the right name that is not the one expected gives no functions.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/SharedLibrary.h"
#include "platform/linux/CurlLibrary.h"

namespace {

using platform::SharedLibrary;

TEST(SharedLibraryTest, OpensALibraryAndFindsOnlyTheFunctionsItHas) {
    EXPECT_FALSE(SharedLibrary::Open("libvelunder-no-such-library.so.1"));
    const auto libc = SharedLibrary::Open("libc.so.6");
    ASSERT_TRUE(libc);
    decltype(&std::strlen) length = nullptr;
    ASSERT_TRUE(libc->Find("strlen", length));
    EXPECT_EQ(length("velunder"), 8u);
    EXPECT_FALSE(libc->Find("velunder_no_such_function", length));
    EXPECT_EQ(length, nullptr);
}

TEST(SharedLibraryTest, CurlFunctionsComeOnlyFromALibraryThatHasThemAll) {
    EXPECT_FALSE(platform::LoadCurlFunctions("libvelunder-no-such-library.so.4"));
    EXPECT_FALSE(platform::LoadCurlFunctions("libc.so.6"));
    EXPECT_TRUE(platform::LoadCurlFunctions(platform::kCurlLibraryFile));
}

}  // namespace
