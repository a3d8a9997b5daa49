// The whole program: build/bin/Velunder on the simulated UPS, driven from outside with upssim and
// vlnreg as an operator would, observed through the state file it writes after every poll.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QThread>
#include <chrono>
#include <optional>

#include "UiTestSupport.h"
#include "tests/support/Process.h"

namespace {

using namespace std::chrono_literals;

const std::string kBin = VELUNDER_TEST_BIN_DIR;
const char* kShutdownKey = "HKLM\\SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Shutdown";

using State = QMap<QString, QString>;

// Takes the private store, device file and environment from the base fixture but does not call
// StartApp: the program runs as a child process and is seen through files and its exit code.
class ProgramTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Qt's offscreen platform lets the child create its windows on a machine without a
        // display.
        SetEnv("QT_QPA_PLATFORM", "offscreen");
        SetEnv("VELUNDER_RUN_DIR", Dir());
        // The UPS service's stand-in: this test holds its pid file locked.
        m_serviceLock = open((Dir() + "/qel-ups-service.pid").c_str(), O_RDWR | O_CREAT, 0644);
        // The lock belongs to this open descriptor and lasts until TearDown closes it, so the
        // descriptor has to stay open for the whole test.
        ASSERT_EQ(flock(m_serviceLock, LOCK_EX), 0);
    }
    void TearDown() override {
        // The process objects go first, while the service's lock is still held and the private
        // system is still there.
        m_program.reset();
        m_second.reset();
        close(m_serviceLock);
        uitest::UiTest::TearDown();
    }

    QString StateFile(const char* name) const {
        return QString::fromStdString(Dir()) + "/" + QLatin1String(name);
    }

    // The state path travels in the environment, so it is set before the child is created. A
    // second copy needs a different name, or both would be pointed at one file.
    void Start(std::optional<testenv::ChildProcess>& process, const char* stateName) {
        SetEnv("VELUNDER_UI_STATE", StateFile(stateName).toStdString());
        process.emplace(std::vector<std::string>{kBin + "/Velunder"});
        ASSERT_TRUE(process->Started());
    }
    // The program's end within a minute: its exit code, -1 when it did not end or was killed.
    static int ExitCode(testenv::ChildProcess& process) {
        const std::optional<testenv::ProcessResult> end = process.Wait(60s);
        return end ? end->exitCode : -1;
    }

    // Splits at the first equals sign, so a value may contain further ones; lines without a key
    // are skipped. A file that cannot be opened gives an empty state, which Tick reads as poll 0.
    static State Read(const QString& path) {
        State state;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return state;
        for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0) state.insert(line.left(eq), line.mid(eq + 1));
        }
        return state;
    }
    static long long Tick(const State& state) { return state.value("tick", "0").toLongLong(); }

    // Polls the state file until done says yes, giving up after the poll maxTick. A guard against
    // a hang stops waiting after a minute whatever the polls do.
    State WaitFor(const std::function<bool(const State&)>& done, long long maxTick) {
        QDeadlineTimer hangGuard(60000);
        State state;
        while (!hangGuard.hasExpired()) {
            state = Read(StateFile("state"));
            // The condition is tried before the limit, so a match on poll maxTick itself still
            // counts. Reaching the limit is not reported as a failure here; callers check the
            // returned values themselves.
            if (done(state) || Tick(state) >= maxTick) return state;
            QThread::msleep(100);
        }
        ADD_FAILURE() << "the program stopped polling";
        return state;
    }

    static void Run(const std::string& tool, std::vector<std::string> args) {
        args.insert(args.begin(), kBin + "/" + tool);
        const testenv::ProcessResult run = testenv::RunProcess(args);
        ASSERT_EQ(run.exitCode, 0) << tool << " " << run.err;
    }

    State StartAndWaitForStartPage() {
        Start(m_program, "state");
        // Poll 1 is both the condition and the limit, so this returns the first state seen with a
        // finished poll.
        const State state = WaitFor([](const State& s) { return Tick(s) >= 1; }, 1);
        EXPECT_EQ(state.value("page"), "0");
        return state;
    }

    std::optional<testenv::ChildProcess> m_program;
    std::optional<testenv::ChildProcess> m_second;
    int m_serviceLock = -1;
};

TEST_F(ProgramTest, BatteryPowerShowsWithinTwoPolls) {
    const State first = StartAndWaitForStartPage();
    EXPECT_EQ(first.value("power_source"), LoadText(IDS_UTILITY_POWER));
    EXPECT_EQ(first.value("status_line"), LoadText(IDS_STATUS_NORMAL));

    Run("upssim", {"set", "ups.status", "OB"});
    // Read after the tool has exited, so the change is already in place when counting starts. If
    // this reads 5, the page must show battery power by poll 7.
    const long long changedAt = Tick(Read(StateFile("state")));
    const State state = WaitFor(
        [](const State& s) { return s.value("power_source") == LoadText(IDS_BATTERY_POWER); },
        changedAt + 2);
    EXPECT_EQ(state.value("power_source"), LoadText(IDS_BATTERY_POWER));
    EXPECT_EQ(state.value("runtime_label"), LoadText(IDS_PANEL_RUNTIME_BATTERY));
    EXPECT_EQ(state.value("power_source_picture").toInt(), IDB_FOOTER_SOURCE_BATTERY);
    EXPECT_EQ(state.value("runtime_picture").toInt(), IDB_FOOTER_RUNTIME_BATTERY);
    EXPECT_EQ(state.value("status_line"), LoadText(IDS_STATUS_NORMAL));
    // The file is sampled every 100 ms, so the state returned could already be past the limit;
    // this holds the match itself to two polls.
    EXPECT_LE(Tick(state), changedAt + 2);
}

TEST_F(ProgramTest, UnpluggedUpsBringsTheAboutPageWithTheUpsEntriesDisabled) {
    StartAndWaitForStartPage();
    Run("upssim", {"unplug"});
    const long long changedAt = Tick(Read(StateFile("state")));
    const State state =
        WaitFor([](const State& s) { return s.value("page") == "12"; }, changedAt + 2);
    EXPECT_EQ(state.value("page"), "12");
    EXPECT_EQ(state.value("status_line"), LoadText(IDS_STATUS_NO_UPS));
    for (const char* item : {"performance", "status", "selftest", "options", "runtime", "alarm",
                             "sensitivity", "voltage", "outlets"}) {
        EXPECT_TRUE(state.value(QStringLiteral("menu.") + item).startsWith("disabled")) << item;
    }
    EXPECT_TRUE(state.value("menu.about").startsWith("enabled"));
}

TEST_F(ProgramTest, TerminateEndsTheProgramWithinOnePollWithExitCodeZero) {
    StartAndWaitForStartPage();
    Run("vlnreg", {"add", kShutdownKey, "/v", "Terminate", "/t", "REG_DWORD", "/d", "1", "/f"});
    const long long setAt = Tick(Read(StateFile("state")));
    EXPECT_EQ(ExitCode(*m_program), 0);
    // The state file outlives the program, so its last tick tells how many polls still ran: with
    // setAt at 4, at most 5.
    EXPECT_LE(Tick(Read(StateFile("state"))), setAt + 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_system.UsageFile())));
}

TEST_F(ProgramTest, ASecondCopyInTheSameLogonEndsWithoutEffect) {
    StartAndWaitForStartPage();
    // The second copy gets its own state file, so the file's absence below shows that this copy
    // wrote no state, whatever the first one keeps writing.
    Start(m_second, "second-state");
    EXPECT_EQ(ExitCode(*m_second), 0);
    EXPECT_FALSE(QFile::exists(StateFile("second-state")));

    const long long before = Tick(Read(StateFile("state")));
    // One further poll proves that the first copy is still working, which a live process alone
    // would not show.
    const State later = WaitFor([&](const State& s) { return Tick(s) > before; }, before + 1);
    EXPECT_GT(Tick(later), before);
    EXPECT_FALSE(m_program->HasEnded());
}

TEST_F(ProgramTest, InterfaceSwitchedOffEndsAtOnce) {
    // Stored before the launch because start-up is what reads it. No poll is expected, so the test
    // waits for the exit and not for a state.
    SetDword(settings::kSettingsKey, settings::kEnableUI, 0);
    Start(m_program, "state");
    EXPECT_EQ(ExitCode(*m_program), 0);
    EXPECT_FALSE(QFile::exists(StateFile("state")));
}

}  // namespace
