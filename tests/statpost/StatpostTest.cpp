// statpost as a real process against a real HTTP server on loopback.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/Process.h"
#include "tests/support/TestEnv.h"

namespace {

using testenv::LoopbackHttpServer;

// Starts statpost as a child process with a host, a path and a form body, and checks what a
// loopback server received and what was added to the log. The fixture maps drive C to a temporary
// folder, so the log lands there, and clears the proxy variables so that requests go straight to
// the server. Tests that expect a successful post use LoopbackHttpServer, and tests of failed
// sending use RefusingLoopbackPort. A log line can only be seen if the test created the log first,
// because statpost does not create it.
constexpr const char* kPath = "/ovra/status.cfm";
constexpr const char* kFailureLine = "StatPost.exe - Failed to send http request!\n";

// The program itself is the first element, so args holds just the arguments that statpost counts.
std::vector<std::string> StatpostArgv(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {STATPOST_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// The tests expect 0 whether or not the report was sent, so the exit code alone proves little; the
// server's requests and the log show what happened.
int RunStatpost(const std::vector<std::string>& args) {
    return testenv::RunProcess(StatpostArgv(args)).exitCode;
}

// A form body of the given length made of the characters a Base64 form holds.
std::string FormOfLength(std::size_t length) {
    const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=&";
    std::string body;
    // Steps of 7 through 66 characters share no factor with the length, so each character appears
    // once before the pattern repeats. The body starts with A, H, O, and any body of 66 or more
    // bytes holds the whole alphabet.
    for (std::size_t i = 0; i < length; ++i) body += alphabet[(i * 7) % alphabet.size()];
    return body;
}

class StatpostTest : public ::testing::Test {
protected:
    StatpostTest() {
        // The log file "c:\ovra_output.txt" lies in the test's folder.
        env.Set("VELUNDER_DRIVES", "C=" + dir.Path().string());
        // A proxy set in the surrounding environment could take the requests away from the
        // loopback server. Both spellings are cleared, since either may be in use.
        for (const char* name :
             {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
            env.Set(name, std::nullopt);
        }
    }

    std::string LogPath() const { return dir.File("ovra_output.txt"); }
    // Without an argument this makes an empty log, which is enough for statpost to write to. An
    // existing log is replaced.
    void CreateLog(const std::string& content = "") { std::ofstream(LogPath()) << content; }
    // A missing log also reads as empty, so a check that nothing was logged means something only
    // after CreateLog.
    std::string ReadLog() const {
        std::ifstream in(LogPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    testenv::TempDir dir;
    testenv::ScopedEnv env;
};

TEST_F(StatpostTest, AnyOtherArgumentCountThanThreeSendsNothing) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    CreateLog();
    const std::string host = server.HostPort();
    const std::vector<std::vector<std::string>> wrongCounts = {
        {},
        {host},
        {host, kPath},
        {host, kPath, "Status=OTg=", "extra"},
        {host, kPath, "Status=OTg=", "extra", "more"},
    };
    for (const auto& args : wrongCounts) {
        SCOPED_TRACE(args.size());
        EXPECT_EQ(RunStatpost(args), 0);
    }
    // Connections are counted rather than requests, so even a connection that carried no request
    // would fail the test.
    EXPECT_EQ(server.Connections(), 0u);
    EXPECT_EQ(ReadLog(), "");

    // The server was there all along: three arguments reach it.
    EXPECT_EQ(RunStatpost({host, kPath, "Status=OTg="}), 0);
    EXPECT_EQ(server.WaitForRequests(1).size(), 1u);
}

TEST_F(StatpostTest, BodyArrivesWholeWithOnlyTheNeededHeaders) {
    struct Case {
        const char* name;
        std::string body;
    };
    std::string highBytes;
    // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
    // never end. It yields 128 bytes.
    for (int c = 0x80; c <= 0xFF; ++c) highBytes += static_cast<char>(c);
    // Percent and plus have a meaning in form encoding, so "%41" must arrive as these three
    // characters and not as "A".
    const std::vector<Case> cases = {
        {"10 KB form", FormOfLength(10 * 1024)},
        {"one byte", "x"},
        {"bytes at and above 0x80, percent and plus", highBytes + "%41+%2B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case keeps its requests and its connection count apart from those
        // of the case before.
        LoopbackHttpServer server;
        ASSERT_TRUE(server.Started());
        CreateLog();

        EXPECT_EQ(RunStatpost({server.HostPort(), kPath, c.body}), 0);

        const auto requests = server.WaitForRequests(1);
        ASSERT_EQ(requests.size(), 1u);
        const auto& request = requests[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target, kPath);
        // A copy is changed because the request is const. Header names ignore case and their order
        // is free, so both are evened out before the comparison.
        auto headers = request.headers;
        for (auto& [name, value] : headers) {
            std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        }
        std::sort(headers.begin(), headers.end());
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"content-length", std::to_string(c.body.size())},
            {"content-type", "application/x-www-form-urlencoded"},
            {"host", server.HostPort()},
        };
        // Comparing the whole list also catches an extra header, such as a User-Agent or Accept
        // added by an HTTP library. The last case, for example, expects a content-length of 135:
        // 128 high bytes and 7 more characters.
        EXPECT_EQ(headers, expected);
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(server.Connections(), 1u);
        EXPECT_EQ(ReadLog(), "") << "a sent report logs nothing";
    }
}

TEST_F(StatpostTest, PathWithoutLeadingSlashStillAddressesTheObject) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    EXPECT_EQ(RunStatpost({server.HostPort(), "ovra/status.cfm", "Status=OTg="}), 0);
    const auto requests = server.WaitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    // The slash is added in front, since an HTTP request target for an object on the server has to
    // begin with one.
    EXPECT_EQ(requests[0].target, "/ovra/status.cfm");
}

TEST_F(StatpostTest, ServerErrorCountsAsSent) {
    LoopbackHttpServer server(LoopbackHttpServer::Answer::ServerError);
    ASSERT_TRUE(server.Started());
    CreateLog();
    EXPECT_EQ(RunStatpost({server.HostPort(), kPath, "Status=OTg="}), 0);
    EXPECT_EQ(server.WaitForRequests(1).size(), 1u);
    // An error status is still an answer, so the failure line is not written.
    EXPECT_EQ(ReadLog(), "");
}

TEST_F(StatpostTest, UnreachablePortAppendsOneLinePerFailureToAnExistingLog) {
    testenv::RefusingLoopbackPort port;
    // Makes sure the helper really got a port; otherwise the failure would not come from a refused
    // connection.
    ASSERT_GT(port.Port(), 0);
    CreateLog("earlier line\n");

    EXPECT_EQ(RunStatpost({port.HostPort(), kPath, "Status=OTg="}), 0);
    EXPECT_EQ(ReadLog(), std::string("earlier line\n") + kFailureLine);

    EXPECT_EQ(RunStatpost({port.HostPort(), kPath, "Status=OTg="}), 0);
    // The second run tells appending from rewriting: the earlier line and the first failure must
    // both still be there.
    EXPECT_EQ(ReadLog(), std::string("earlier line\n") + kFailureLine + kFailureLine);
}

TEST_F(StatpostTest, UnreachablePortCreatesNoLogFile) {
    testenv::RefusingLoopbackPort port;
    ASSERT_GT(port.Port(), 0);
    EXPECT_EQ(RunStatpost({port.HostPort(), kPath, "Status=OTg="}), 0);
    // The whole folder is checked, so a log under another name would be noticed too.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(StatpostTest, LogThatIsALinkIsNotFollowed) {
    testenv::RefusingLoopbackPort port;
    const std::string target = dir.File("elsewhere.txt");
    // The target exists with known content, so following the link would show as an added line.
    std::ofstream(target) << "keep\n";
    std::filesystem::create_symlink(target, LogPath());

    EXPECT_EQ(RunStatpost({port.HostPort(), kPath, "Status=OTg="}), 0);

    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\n");
}

// Nobody reads a FIFO planted in the log's place: a statpost that opened it to write would wait
// for ever (the harness's time limit for this test ends such a run).
TEST_F(StatpostTest, LogThatIsAFifoIsLeftAlone) {
    testenv::RefusingLoopbackPort port;
    ASSERT_GT(port.Port(), 0);
    // The FIFO stands under the log's name before statpost starts, and the refused port makes
    // statpost want to log.
    ASSERT_EQ(::mkfifo(LogPath().c_str(), 0600), 0);
    EXPECT_EQ(RunStatpost({port.HostPort(), kPath, "Status=OTg="}), 0);
    EXPECT_TRUE(std::filesystem::is_fifo(LogPath()));
}

TEST_F(StatpostTest, HostsThatCarryMoreThanAHostSendNothing) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    CreateLog();
    const std::string port = std::to_string(server.Port());
    // In turn: a user and password, a path with a query, a port above 65535, an empty port and an
    // empty host.
    const std::vector<std::string> hosts = {"user:secret@127.0.0.1:" + port,
                                            "127.0.0.1:" + port + "/x?", "127.0.0.1:99999",
                                            "127.0.0.1:", ""};
    for (const auto& host : hosts) {
        SCOPED_TRACE(host);
        EXPECT_EQ(RunStatpost({host, kPath, "Status=OTg="}), 0);
    }
    EXPECT_EQ(server.Connections(), 0u);
    EXPECT_EQ(ReadLog(), "") << "nothing was sent, so nothing failed to send";
}

TEST_F(StatpostTest, ProxyComesFromTheEnvironment) {
    LoopbackHttpServer proxy;
    ASSERT_TRUE(proxy.Started());
    // The .invalid domain is reserved and does not resolve, so the request can only arrive by way
    // of this proxy.
    env.Set("http_proxy", "http://" + proxy.HostPort());

    EXPECT_EQ(RunStatpost({"status.velunder.invalid", kPath, "Status=OTg="}), 0);

    const auto requests = proxy.WaitForRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    // A proxy is sent the full URL as the target, while the Host header still names the real
    // destination.
    EXPECT_EQ(requests[0].target, std::string("http://status.velunder.invalid") + kPath);
    EXPECT_EQ(requests[0].Header("Host"), "status.velunder.invalid");
    EXPECT_EQ(requests[0].body, "Status=OTg=");
}

TEST_F(StatpostTest, SeveralCopiesAtOnceEachPostOnce) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    constexpr int kCopies = 8;
    std::vector<std::unique_ptr<testenv::ChildProcess>> copies;
    std::vector<std::string> bodies;
    for (int i = 0; i < kCopies; ++i) {
        // The number in front makes each body different, so a lost or doubled post cannot hide
        // behind another. Each body is 2007 bytes long.
        bodies.push_back("Copy=" + std::to_string(i) + "&" + FormOfLength(2000));
        copies.push_back(std::make_unique<testenv::ChildProcess>(
            StatpostArgv({server.HostPort(), kPath, bodies.back()})));
    }
    // Waiting starts only after all copies have been started; waiting inside the loop above would
    // run them one after another.
    for (auto& copy : copies) EXPECT_EQ(copy->Wait().exitCode, 0);

    std::vector<std::string> received;
    for (const auto& request : server.Requests()) received.push_back(request.body);
    // The copies may arrive in any order, so both lists are sorted before they are compared.
    std::sort(received.begin(), received.end());
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(received, bodies);
}

TEST_F(StatpostTest, SeveralFailingCopiesAtOnceLogWholeLines) {
    testenv::RefusingLoopbackPort port;
    CreateLog();
    constexpr int kCopies = 8;
    std::vector<std::unique_ptr<testenv::ChildProcess>> copies;
    for (int i = 0; i < kCopies; ++i) {
        copies.push_back(std::make_unique<testenv::ChildProcess>(
            StatpostArgv({port.HostPort(), kPath, "Status=OTg="})));
    }
    for (auto& copy : copies) EXPECT_EQ(copy->Wait().exitCode, 0);

    std::string expected;
    for (int i = 0; i < kCopies; ++i) expected += kFailureLine;
    // All lines are alike, so the order of the copies does not matter. A lost line, or two lines
    // mixed into each other, would make the texts differ.
    EXPECT_EQ(ReadLog(), expected);
}

}  // namespace
