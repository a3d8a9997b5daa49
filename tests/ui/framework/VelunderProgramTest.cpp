// The whole program: build/bin/Velunder on the simulated UPS, driven from outside with upssim and
// vlnreg as an operator would, observed through the state file it writes after every poll.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>

#include "UiTestSupport.h"

namespace {

const QString kBin = QStringLiteral(VELUNDER_TEST_BIN_DIR);
const char* kShutdownKey = "HKLM\\SOFTWARE\\QEL\\QEL Velunder Personal Edition\\2.01.100\\Shutdown";

using State = QMap<QString, QString>;

class ProgramTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        SetEnv("QT_QPA_PLATFORM", "offscreen");
        SetEnv("VELUNDER_RUN_DIR", Dir());
        // The UPS service's stand-in: this test holds its pid file locked.
        m_serviceLock = open((Dir() + "/qel-ups-service.pid").c_str(), O_RDWR | O_CREAT, 0644);
        ASSERT_EQ(flock(m_serviceLock, LOCK_EX), 0);
    }
    void TearDown() override {
        for (QProcess* p : {&m_program, &m_second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
        }
        close(m_serviceLock);
        uitest::UiTest::TearDown();
    }

    QString StateFile(const char* name) const {
        return QString::fromStdString(Dir()) + "/" + QLatin1String(name);
    }

    void Start(QProcess& process, const char* stateName) {
        SetEnv("VELUNDER_UI_STATE", StateFile(stateName).toStdString());
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(kBin + "/Velunder", {});
        ASSERT_TRUE(process.waitForStarted());
    }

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
            if (done(state) || Tick(state) >= maxTick) return state;
            QThread::msleep(100);
        }
        ADD_FAILURE() << "the program stopped polling";
        return state;
    }

    static void Run(const QString& tool, const QStringList& args) {
        QProcess process;
        process.start(kBin + "/" + tool, args);
        ASSERT_TRUE(process.waitForFinished()) << tool.toStdString();
        ASSERT_EQ(process.exitCode(), 0)
            << tool.toStdString() << " " << process.readAllStandardError().toStdString();
    }

    State StartAndWaitForStartPage() {
        Start(m_program, "state");
        const State state = WaitFor([](const State& s) { return Tick(s) >= 1; }, 1);
        EXPECT_EQ(state.value("page"), "0");
        return state;
    }

    QProcess m_program;
    QProcess m_second;
    int m_serviceLock = -1;
};

TEST_F(ProgramTest, BatteryPowerShowsWithinTwoPolls) {
    const State first = StartAndWaitForStartPage();
    EXPECT_EQ(first.value("power_source"), LoadText(IDS_UTILITY_POWER));
    EXPECT_EQ(first.value("status_line"), LoadText(IDS_STATUS_NORMAL));

    Run("upssim", {"set", "ups.status", "OB"});
    const long long changedAt = Tick(Read(StateFile("state")));
    const State state = WaitFor(
        [](const State& s) { return s.value("power_source") == LoadText(IDS_BATTERY_POWER); },
        changedAt + 2);
    EXPECT_EQ(state.value("power_source"), LoadText(IDS_BATTERY_POWER));
    EXPECT_EQ(state.value("runtime_label"), LoadText(IDS_PANEL_RUNTIME_BATTERY));
    EXPECT_EQ(state.value("power_source_picture").toInt(), IDB_FOOTER_SOURCE_BATTERY);
    EXPECT_EQ(state.value("runtime_picture").toInt(), IDB_FOOTER_RUNTIME_BATTERY);
    EXPECT_EQ(state.value("status_line"), LoadText(IDS_STATUS_NORMAL));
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
    ASSERT_TRUE(m_program.waitForFinished(60000));
    EXPECT_EQ(m_program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_LE(Tick(Read(StateFile("state"))), setAt + 1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Dir() + "/datalog.trk")));
}

TEST_F(ProgramTest, ASecondCopyInTheSameLogonEndsWithoutEffect) {
    StartAndWaitForStartPage();
    Start(m_second, "second-state");
    ASSERT_TRUE(m_second.waitForFinished(60000));
    EXPECT_EQ(m_second.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(StateFile("second-state")));

    const long long before = Tick(Read(StateFile("state")));
    const State later = WaitFor([&](const State& s) { return Tick(s) > before; }, before + 1);
    EXPECT_GT(Tick(later), before);
    EXPECT_EQ(m_program.state(), QProcess::Running);
}

TEST_F(ProgramTest, InterfaceSwitchedOffEndsAtOnce) {
    SetDword(settings::kSettingsKey, settings::kEnableUI, 0);
    Start(m_program, "state");
    ASSERT_TRUE(m_program.waitForFinished(60000));
    EXPECT_EQ(m_program.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(StateFile("state")));
}

}  // namespace
