// The HTTP post that statpost and the feedback post share, against a loopback server.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/HttpClient.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TestEnv.h"

namespace {

using platform::HttpClient;
using platform::HttpPostResult;
using testenv::LoopbackHttpServer;

// Clears the proxy variables for each test, since a proxy configured on the test machine could
// otherwise receive the posts meant for the loopback server.
class HttpClientTest : public ::testing::Test {
protected:
    HttpClientTest() {
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            env.Set(name, std::nullopt);
        }
    }
    testenv::ScopedEnv env;
};

TEST_F(HttpClientTest, ResultTellsSentFromNotOpenedFromFailed) {
    LoopbackHttpServer server;
    testenv::RefusingLoopbackPort refusing;
    ASSERT_TRUE(server.Started());
    const HttpClient client(std::chrono::seconds(60));

    EXPECT_EQ(client.PostForm(server.HostPort(), "/ovra/feedback20.cfm", "A=QQ=="),
              HttpPostResult::Sent);
    EXPECT_EQ(client.PostForm(refusing.HostPort(), "/x", "A=QQ=="), HttpPostResult::SendFailed);
    EXPECT_EQ(client.PostForm("no-such-host.velunder.invalid", "/x", "A=QQ=="),
              HttpPostResult::SendFailed)
        << "a name that does not resolve fails in sending, as a connect does";
    // A space can't be part of a host name, so this post fails before any sending starts, which is
    // what sets NotOpened apart from SendFailed.
    EXPECT_EQ(client.PostForm("a b", "/x", "A=QQ=="), HttpPostResult::NotOpened);
    // Only the first post was addressed to this server, and it must have taken a single
    // connection.
    EXPECT_EQ(server.Connections(), 1u);
}

TEST_F(HttpClientTest, ServerThatNeverAnswersFailsAfterTheTimeout) {
    LoopbackHttpServer server(LoopbackHttpServer::Answer::Never);
    ASSERT_TRUE(server.Started());
    // The short timeout bounds the test's length, as the server leaves the client waiting for the
    // whole of it.
    const HttpClient client(std::chrono::seconds(1));
    EXPECT_EQ(client.PostForm(server.HostPort(), "/x", "A=QQ=="), HttpPostResult::SendFailed);
    EXPECT_EQ(server.Requests().size(), 1u) << "the request went out whole before the wait";
}

// A server that has sent its status line has taken the post, whatever it does next: a post
// counted as failed would be sent again (statpost's log, the feedback dialog's invitation).
TEST_F(HttpClientTest, AServerThatStallsAfterItsStatusLineHasTakenThePost) {
    // The two answers stop at different points, one right after the status line and the other
    // after the headers; neither completes the response, yet both must count as Sent.
    for (const auto answer : {LoopbackHttpServer::Answer::StatusThenStall,
                              LoopbackHttpServer::Answer::HeadersThenStall}) {
        SCOPED_TRACE(static_cast<int>(answer));
        LoopbackHttpServer server(answer);
        ASSERT_TRUE(server.Started());
        const HttpClient client(std::chrono::seconds(2));
        EXPECT_EQ(client.PostForm(server.HostPort(), "/x", "A=QQ=="), HttpPostResult::Sent);
        // One request also shows that the client didn't post again after the stall.
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

// The feedback post runs on worker threads, several of which may be under way at once.
TEST_F(HttpClientTest, PostsFromSeveralThreadsAtOnceEachArriveOnce) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    constexpr int kThreads = 6;
    std::vector<std::string> bodies;
    // Each body is filled with its own letter, from 'a' for the first thread to 'f' for the sixth,
    // so a mixed-up or repeated body would be noticed. The list is thereby already in sorted
    // order.
    for (int i = 0; i < kThreads; ++i)
        bodies.push_back("FeedbackText=" + std::string(8001, 'a' + i));
    // Sized in advance so that each worker writes to its own element without a lock. The starting
    // value is not Sent, so a worker that stored nothing would fail the count.
    std::vector<HttpPostResult> results(kThreads, HttpPostResult::NotOpened);
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop goes on changing it while the workers
        // run; the shared objects are captured by reference and outlive the joins.
        workers.emplace_back([&, i] {
            results[i] = HttpClient(std::chrono::seconds(60))
                             .PostForm(server.HostPort(), "/ovra/feedback20.cfm", bodies[i]);
        });
    }
    // The results may be read only after every worker has finished.
    for (auto& worker : workers) worker.join();

    EXPECT_EQ(std::count(results.begin(), results.end(), HttpPostResult::Sent), kThreads);
    std::vector<std::string> received;
    for (const auto& request : server.Requests()) received.push_back(request.body);
    // Arrival order depends on thread scheduling, so the received bodies are sorted before the
    // comparison. A lost, doubled or damaged body makes the lists differ.
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, bodies);
}

}  // namespace
