#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "core/SettingsKeys.h"
#include "maker/Base64Encode.h"
#include "maker/FeedbackBody.h"
#include "maker/FeedbackPost.h"
#include "maker/FeedbackServer.h"
#include "platform/RegistryStore.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PlatformFakes.h"
#include "tests/support/ScopedReplacement.h"
#include "tests/support/TestEnv.h"

namespace {

using namespace std::chrono_literals;
using Step = FeedbackSendWatch::Step;
using testenv::LoopbackHttpServer;

constexpr const char* kPath = "/ovra/feedback20.cfm";
// Long enough for any loaded machine to finish a loopback post, short enough that a test that
// waits for an abandoned worker to time out stays quick.
constexpr auto kTestTimeout = 3s;

// Ticks the watch as the dialog's timer would, without the two seconds between ticks; the worker
// runs on its own thread meanwhile.
Step TickUntilClosed(FeedbackSendWatch& watch) {
    for (;;) {
        const Step step = watch.OnTick();
        if (step != Step::KeepWaiting) return step;
        if (watch.Ticks() < FeedbackSendWatch::kMaxTicks - 1) continue;
        // Before the last tick, give a running post the time the dialog would have given it.
        std::this_thread::sleep_for(100ms);
    }
}

// Waits, as a dialog's ticks would, until the post is done or the limit passes.
bool WaitDone(const FeedbackPost& post, std::chrono::seconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!post.IsDone() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(10ms);
    }
    return post.IsDone();
}

class FeedbackPostTest : public ::testing::Test {
protected:
    ~FeedbackPostTest() override { EXPECT_TRUE(FeedbackPost::WaitForWorkers(30s)); }

    testenv::IsolatedSystem system;
};

TEST_F(FeedbackPostTest, LongestFeedbackArrivesWholeThroughTheIniServer) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    const std::string folder = system.dir / "install";
    std::filesystem::create_directories(folder);
    platform::RegistryStore(platform::RegHive::LocalMachine)
        .SetValue(settings::kProductKey, settings::kInstallPath, platform::RegValue::Sz(folder));
    ASSERT_TRUE(testenv::WriteFile(folder + "/feedback.ini",
                                   "host=" + server.HostPort() + "\r\nurl=" + kPath + "\r\n"));
    testenv::FakeSystemInfo systemInfo;
    testenv::ScopedReplacement<platform::SystemInfo> installed{systemInfo};
    FeedbackFlowState state;
    state.text = std::string(8000, 'a') + "\xC3";  // 8001 bytes, the last a lone lead byte
    state.category = 6;
    const std::string body = BuildFeedbackBody(state, [](int) { return std::string("os"); });

    FeedbackPost post(kTestTimeout);
    post.Start(ResolveFeedbackServer(), body);
    FeedbackSendWatch watch(post);
    EXPECT_EQ(TickUntilClosed(watch), Step::CloseSent);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, kPath);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(requests[0].body, body);
    EXPECT_NE(body.find("&FeedbackText=" + Base64Encode(state.text) + "&"), std::string::npos);
}

TEST_F(FeedbackPostTest, AnyAnswerCountsAsSentButNoConnectionAsFailed) {
    LoopbackHttpServer failing(LoopbackHttpServer::Answer::ServerError);
    testenv::RefusingLoopbackPort refusing;
    struct Case {
        const char* name;
        FeedbackServer server;
        int result;
    };
    const Case cases[] = {
        {"HTTP 500", {failing.HostPort(), kPath}, 1},
        {"connection refused", {refusing.HostPort(), kPath}, 0},
        {"no host", {"", kPath}, 0},
        {"host with user name", {"user@" + failing.HostPort(), kPath}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PostFeedback(c.server, "FeedbackText=eA==", kTestTimeout), c.result);
    }
}

TEST_F(FeedbackPostTest, ThreeFailedPostsEachCloseTheWatchAsFailed) {
    testenv::RefusingLoopbackPort refusing;
    FeedbackPost post(kTestTimeout);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        post.Start({refusing.HostPort(), kPath}, "FeedbackText=eA==");
        FeedbackSendWatch watch(post);
        EXPECT_EQ(TickUntilClosed(watch), Step::CloseFailed);
        EXPECT_EQ(post.SendResult(), 0);
    }
    // The user tries once more after the server came back: the post object is reused.
    LoopbackHttpServer server;
    post.Start({server.HostPort(), kPath}, "FeedbackText=eA==");
    ASSERT_TRUE(WaitDone(post));
    EXPECT_EQ(post.SendResult(), 1);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(FeedbackPostTest, SilentServerIsAbandonedOnTheSeventhTickAndTheWorkerEndsAlone) {
    LoopbackHttpServer silent(LoopbackHttpServer::Answer::Never);
    LoopbackHttpServer answering;
    {
        auto post = std::make_unique<FeedbackPost>(kTestTimeout);
        post->Start({silent.HostPort(), kPath}, std::string(5000, 'b'));
        FeedbackSendWatch watch(*post);
        for (int tick = 1; tick < FeedbackSendWatch::kMaxTicks; ++tick) {
            EXPECT_EQ(watch.OnTick(), Step::KeepWaiting) << tick;
        }
        EXPECT_EQ(watch.OnTick(), Step::CloseFailed);
        EXPECT_FALSE(post->IsDone());
        EXPECT_EQ(post->SendResult(), 0);
        // The dialog and its post are gone while the worker still waits on the silent server;
        // under AddressSanitizer any later touch of them would stop the test.
        post.reset();
    }
    EXPECT_FALSE(FeedbackPost::WaitForWorkers(0ms));

    // The next post runs while the abandoned one is still out, and is not disturbed by its end.
    FeedbackPost next(kTestTimeout);
    next.Start({answering.HostPort(), kPath}, "FeedbackText=bmV4dA==");
    ASSERT_TRUE(WaitDone(next));
    EXPECT_EQ(next.SendResult(), 1);

    EXPECT_TRUE(FeedbackPost::WaitForWorkers(30s));  // the silent post timed out on its own
    EXPECT_EQ(next.SendResult(), 1);
    EXPECT_EQ(silent.Connections(), 1u);
    const auto answered = answering.Requests();
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].body, "FeedbackText=bmV4dA==");
}

TEST_F(FeedbackPostTest, APostThatFinishedIsReportedAsItWentEvenOnTheLastTick) {
    LoopbackHttpServer server;
    FeedbackPost post(kTestTimeout);
    FeedbackSendWatch watch(post);
    // Six ticks pass before the post gets through; it finishes just before the seventh.
    for (int tick = 1; tick < FeedbackSendWatch::kMaxTicks; ++tick) {
        EXPECT_EQ(watch.OnTick(), Step::KeepWaiting);
    }
    post.Start({server.HostPort(), kPath}, "FeedbackText=eA==");
    ASSERT_TRUE(WaitDone(post));
    EXPECT_EQ(watch.OnTick(), Step::CloseSent);
}

TEST_F(FeedbackPostTest, NothingStartedIsNeverDone) {
    FeedbackPost post;
    EXPECT_FALSE(post.IsDone());
    EXPECT_EQ(post.SendResult(), 0);
}

}  // namespace
