// The status page: power source and battery rows, the battery latch, the layout steps and the
// load section.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "UiTestSupport.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusLink.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CLoadBar.h"
#include "ui/framework/CStatus.h"
#include "ui/framework/TextFormat.h"

namespace {

// Feeds the status page with readings and checks its rows, icons, positions and load section.
// Update passes a CUPSData and a status word straight to the page, so these tests need no further
// poll; raw UPS variables come through WriteUps and past problems through the event log. The page
// keeps state from one update to the next, namely the battery latch, the layout and texts it does
// not rewrite, so the order of updates within a test is part of what is tested. The word below is
// the usual one, with self-tests and load capacity switched on.
constexpr std::uint32_t kWordWithSelfTests =
    StatusAdvancedUps | StatusSelfTestInUse | StatusMayChangeSettings | StatusLoadCapacity;

class StatusPageTest : public uitest::UiTest {
protected:
    // The base class must be set up before the application starts. The cast gives null if the slot
    // holds another kind of page, and a failed assertion here keeps the test body from running.
    void SetUp() override {
        uitest::UiTest::SetUp();
        ASSERT_TRUE(StartApp());
        m_page = dynamic_cast<CStatus*>(Pages().Page(PageStatus));
        ASSERT_NE(m_page, nullptr);
    }
    // The page takes a pointer to data it could change, so it gets a copy and the caller can go on
    // using its own. The event set is empty: whatever changes on the page comes from the reading,
    // the word, the UPS variables or the log.
    void Update(const CUPSData& data, std::uint32_t word = kWordWithSelfTests) {
        CEvents none;
        CUPSData copy = data;
        m_page->OnUpsUpdate(none, &copy, App().MainFrame()->Generator(), word);
    }
    QString Row(CStatus::Row row) const { return m_page->RowValue(row)->text(); }
    // After the start the about page is in front and the status page hidden, so isVisible() would
    // be false for every widget. This asks instead whether the widget would show along with its
    // page.
    bool Shown(QWidget* w) const { return w->isVisibleTo(m_page); }

    // A connected battery without faults on utility power, from which the tests depart. The input
    // voltage has a fraction on purpose: 119.7 must later appear as 119 volts.
    static CUPSData OnUtility(double charge) {
        CUPSData d;
        d.UtilityPower = 1;
        d.BatteryCharge = charge;
        d.BatteryConnected = 1;
        d.ReplaceBatteryFlag = 0;
        d.OverloadFlag = 0;
        d.LoadPercent = 30;
        d.InputVoltage = 119.7;
        return d;
    }

    CStatus* m_page = nullptr;
};

TEST_F(StatusPageTest, BatteryStateFollowsChargeAndPowerSource) {
    struct Case {
        double utility;
        double charge;
        int state;
    };
    // On utility power 100 is full and 99 is still charging. On battery power the state is
    // discharging even at 100. The charge 35.8 must appear as "35 %", cut off and not rounded.
    const Case kCases[] = {{1, 100, IDS_BATTERY_FULL},
                           {1, 99, IDS_BATTERY_CHARGING},
                           {0, 100, IDS_BATTERY_DISCHARGING},
                           {0, 35.8, IDS_BATTERY_DISCHARGING}};
    for (const Case& c : kCases) {
        CUPSData d = OnUtility(c.charge);
        d.UtilityPower = c.utility;
        Update(d);
        EXPECT_EQ(Row(CStatus::RowBatteryValue),
                  QStringLiteral("%1 %").arg(static_cast<int>(c.charge)));
        EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(c.state)) << c.utility << " " << c.charge;
        EXPECT_EQ(Row(CStatus::RowPowerSource),
                  LoadText(c.utility == 1 ? IDS_UTILITY_POWER : IDS_BATTERY_POWER));
        EXPECT_EQ(m_page->RowIcon(CStatus::RowPowerSource),
                  c.utility == 1 ? IDI_ROW_UTILITY : IDI_ROW_BATTERY);
    }
}

TEST_F(StatusPageTest, ReplaceBatteryWinsOverEverythingElse) {
    // A charge of 64 on utility power would otherwise read as charging. The replace flag changes
    // the state row, while the value row keeps the percentage.
    CUPSData d = OnUtility(64);
    d.ReplaceBatteryFlag = 1;
    Update(d);
    EXPECT_EQ(Row(CStatus::RowBatteryValue), QStringLiteral("64 %"));
    EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(IDS_BATTERY_REPLACE));
}

TEST_F(StatusPageTest, BatteryFaultLatchHoldsWhileTheFlagIsAbsent) {
    // The battery is gone and its voltage unreadable.
    WriteUps("ups.status: OL ALARM\nups.load: 30\n");
    // The reading has no connected battery and a raised ConditionFlagA, which closes the latch.
    CUPSData gone;
    gone.UtilityPower = 1;
    gone.BatteryConnected = 0;
    gone.ConditionFlagA = 1;
    Update(gone);
    EXPECT_TRUE(m_page->BatteryLatch());
    EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(IDS_BATTERY_REPLACE));

    // A connected battery is shown by its own values even after the latch has closed.
    Update(OnUtility(100));
    EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(IDS_BATTERY_FULL));

    // Now the flag is absent, not 0. The latch from the first update must still hold, although a
    // reading with a full battery came in between, so both rows ask for a new battery.
    gone.ConditionFlagA.reset();
    Update(gone);
    EXPECT_EQ(Row(CStatus::RowBatteryValue), LoadText(IDS_BATTERY_REPLACE));
    EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(IDS_BATTERY_REPLACE));

    // A flag reported clear opens the latch: the rows keep what they show.
    Update(OnUtility(100));
    gone.ConditionFlagA = 0;
    Update(gone);
    EXPECT_FALSE(m_page->BatteryLatch());
    EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(IDS_BATTERY_FULL));
}

TEST_F(StatusPageTest, ABatteryThatReadsZeroVoltsIsNotConnected) {
    // Here the voltage can be read and is 0, unlike in the latch test, where the line is missing.
    // With no fault flag set, both rows say that the battery is not connected.
    WriteUps("ups.status: OL\nbattery.voltage: 0\nups.load: 30\n");
    CUPSData gone;
    gone.UtilityPower = 1;
    gone.BatteryConnected = 0;
    Update(gone);
    EXPECT_EQ(Row(CStatus::RowBatteryValue), LoadText(IDS_BATTERY_NOT_CONNECTED));
    EXPECT_EQ(Row(CStatus::RowBatteryState), LoadText(IDS_BATTERY_NOT_CONNECTED));
}

TEST_F(StatusPageTest, LoadAboveEightyPercentIsRedAndTheScaleFollowsTheCapacity) {
    WriteUps(std::string(uitest::kHealthyUps) + "ups.realpower.nominal: 1500\n");
    struct Case {
        double percent;
        double overload;
        int watts;
        int state;
        QColor colour;
    };
    // Watts are the percentage of the 1500 W capacity: 40 gives 600 and 81 gives 1215. The limits
    // belong to the lower step, so 50 is still normal and 80 still medium. The last case shows
    // that the overload flag wins at a mere 30 percent and turns the bar red.
    const Case kCases[] = {
        {40, 0, 600, IDS_LOAD_NORMAL, Qt::blue}, {50, 0, 750, IDS_LOAD_NORMAL, Qt::blue},
        {51, 0, 765, IDS_LOAD_MEDIUM, Qt::blue}, {80, 0, 1200, IDS_LOAD_MEDIUM, Qt::blue},
        {81, 0, 1215, IDS_LOAD_HIGH, Qt::red},   {30, 1, 450, IDS_LOAD_OVERLOAD, Qt::red}};
    for (const Case& c : kCases) {
        CUPSData d = OnUtility(100);
        d.LoadPercent = c.percent;
        d.OverloadFlag = c.overload;
        Update(d);
        const QString load = FormatText(LoadText(IDS_FMT_LOAD_WATTS), {c.watts * 1LL});
        EXPECT_EQ(m_page->LoadDescription()->Text(), load + " " + LoadText(c.state)) << c.percent;
        EXPECT_EQ(m_page->LoadBar()->BarColor(), c.colour) << c.percent;
        EXPECT_EQ(m_page->LoadBar()->High(), 1500);
        EXPECT_EQ(m_page->LoadBar()->Position(), c.watts);
    }
    EXPECT_EQ(m_page->ScaleText(0)->Text(), QStringLiteral("0"));
    // The middle mark is half the capacity, 1500 / 2 = 750.
    EXPECT_EQ(m_page->ScaleText(1)->Text(), QStringLiteral("750"));
    EXPECT_EQ(m_page->ScaleText(2)->Text(), QStringLiteral("1500"));
    EXPECT_TRUE(Shown(m_page->LoadBar()));
}

TEST_F(StatusPageTest, WithoutOverloadFlagTheDescriptionKeepsItsText) {
    CUPSData d = OnUtility(100);
    // This first update writes the text that the second one must leave alone.
    Update(d);
    const QString before = m_page->LoadDescription()->Text();
    d.LoadPercent = 95;
    // Without the flag the page cannot tell overload from high load, so even 95 percent must not
    // change the description.
    d.OverloadFlag.reset();
    Update(d);
    EXPECT_EQ(m_page->LoadDescription()->Text(), before);
}

TEST_F(StatusPageTest, WithoutSelfTestsTheMeasurementRowsMoveUp) {
    // The two added variables fill two measurement rows, 7 and 8, so row 9 has nothing to show and
    // must be hidden with its label.
    WriteUps(std::string(uitest::kHealthyUps) + "output.voltage: 118\ninput.frequency: 60\n");
    Update(OnUtility(100), kWordWithSelfTests);
    EXPECT_TRUE(Shown(m_page->RowValue(CStatus::RowLastSelfTest)));
    EXPECT_EQ(m_page->RowValue(CStatus::RowInputVoltage)->geometry(),
              RectFromLTRB(560, 215, 850, 235));
    EXPECT_EQ(m_page->RowLabel(CStatus::RowMeasurement8)->geometry(),
              RectFromLTRB(255, 260, 700, 280));
    EXPECT_EQ(Row(CStatus::RowInputVoltage), FormatText(LoadText(IDS_FMT_VOLTS), {119LL}));
    EXPECT_EQ(Row(CStatus::RowMeasurement7), FormatText(LoadText(IDS_FMT_VOLTS), {118LL}));
    EXPECT_TRUE(Shown(m_page->RowValue(CStatus::RowMeasurement8)));
    EXPECT_FALSE(Shown(m_page->RowValue(CStatus::RowMeasurement9)));
    EXPECT_FALSE(Shown(m_page->RowLabel(CStatus::RowMeasurement9)));

    // Clearing this single bit takes the self-test row away, and the rows below close the gap by
    // one step of 20: the input voltage goes from 215 to 195. Its label sits 5 lower than its
    // value, at 200. The hidden row is still given a text.
    Update(OnUtility(100), kWordWithSelfTests & ~StatusSelfTestInUse);
    EXPECT_FALSE(Shown(m_page->RowValue(CStatus::RowLastSelfTest)));
    EXPECT_FALSE(Shown(m_page->RowLabel(CStatus::RowLastSelfTest)));
    EXPECT_EQ(Row(CStatus::RowLastSelfTest), LoadText(IDS_NOT_AVAILABLE));
    EXPECT_EQ(m_page->RowValue(CStatus::RowInputVoltage)->geometry(),
              RectFromLTRB(560, 195, 850, 215));
    EXPECT_EQ(m_page->RowLabel(CStatus::RowInputVoltage)->geometry(),
              RectFromLTRB(255, 200, 700, 220));

    // A status word of 0 leaves the layout as it was.
    Update(OnUtility(100), 0);
    EXPECT_EQ(m_page->RowValue(CStatus::RowInputVoltage)->geometry(),
              RectFromLTRB(560, 195, 850, 215));
}

TEST_F(StatusPageTest, WithoutLoadCapacityTheLoadSectionIsHidden) {
    // Bar, title, description and scale must go together, or parts of the section would stand
    // there without meaning.
    Update(OnUtility(100), kWordWithSelfTests & ~StatusLoadCapacity);
    EXPECT_FALSE(Shown(m_page->LoadBar()));
    EXPECT_FALSE(Shown(m_page->LoadTitle()));
    EXPECT_FALSE(Shown(m_page->LoadDescription()));
    EXPECT_FALSE(Shown(m_page->ScaleText(2)));
}

TEST_F(StatusPageTest, LastProblemAndSelfTestComeFromTheLog) {
    Update(OnUtility(100));
    EXPECT_EQ(Row(CStatus::RowLastProblem), LoadText(IDS_NO_PROBLEM));
    EXPECT_EQ(Row(CStatus::RowLastSelfTest), LoadText(IDS_NO_SELFTEST));

    LogProblemDaysAgo(3);
    Update(OnUtility(100));
    // section() keeps the part of the format before "%s", so the check does not depend on the date
    // that is filled in.
    EXPECT_TRUE(
        Row(CStatus::RowLastProblem)
            .startsWith(LoadText(IDS_FMT_PROBLEM_OUTAGE).section(QStringLiteral("%s"), 0, 0)));
    EXPECT_NE(Row(CStatus::RowLastProblem), LoadText(IDS_NO_PROBLEM));
}

// The page reads the log again only when the file changed; each way another writer can change it
// must show at the next update, the ones that keep the size or the inode included.
TEST_F(StatusPageTest, EveryChangeByAnotherWriterShowsAtTheNextUpdate) {
    const std::string log = Dir() + "/eventlog.dat";
    // The text ids of the problem kinds follow IDS_NO_PROBLEM in order, so kind 1 has the id right
    // after it. The comparison stops at "%s", where the date begins.
    auto problemShown = [this](int kind) {
        return Row(CStatus::RowLastProblem)
            .startsWith(LoadText(IDS_NO_PROBLEM + kind).section(QStringLiteral("%s"), 0, 0));
    };
    // The open mode decides what happens to the file: app adds records at the end, in with out
    // overwrites from the start without cutting the file, and trunc begins an empty one.
    auto writeFile = [](const std::string& path, std::ios::openmode mode,
                        const std::vector<EventLogRecord>& records) {
        std::ofstream out(path, std::ios::binary | mode);
        for (const EventLogRecord& r : records) {
            const auto bytes = r.Encode();
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
        }
    };

    LogProblemDaysAgo(10);
    Update(OnUtility(100));
    ASSERT_TRUE(problemShown(1));
    Update(OnUtility(100));
    ASSERT_TRUE(problemShown(1)) << "an unchanged log shows the same";

    // Appended without this program's store.
    writeFile(log, std::ios::app, {ProblemDaysAgo(4, EVT_PROBLEM_2)});
    // The added record is 4 days old and the first one 10, so the added one is now the last
    // problem.
    Update(OnUtility(100));
    EXPECT_TRUE(problemShown(2)) << Row(CStatus::RowLastProblem).toStdString();

    // Rewritten in place: same inode, same size; only the modification time differs.
    struct stat before {};
    ASSERT_EQ(::stat(log.c_str(), &before), 0);
    // Two records replace the two in the file, so the size stays the same. The last one has a new
    // kind, which tells a fresh read from a remembered one.
    writeFile(log, std::ios::in | std::ios::out,
              {ProblemDaysAgo(10), ProblemDaysAgo(4, EVT_PROBLEM_3)});
    // The time is set by hand to one second after the old one, because a quick rewrite could fall
    // within the file system's time resolution and leave no difference.
    const struct timespec later[2] = {before.st_atim,
                                      {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, log.c_str(), later, 0), 0);
    Update(OnUtility(100));
    EXPECT_TRUE(problemShown(3)) << Row(CStatus::RowLastProblem).toStdString();

    // Replaced by another file of the same size with the same modification time.
    const std::string replacement = log + ".new";
    // The new file is made while the old one still exists, so the two cannot share an inode
    // number. With size and modification time equal, the inode has to give the change away.
    writeFile(replacement, std::ios::trunc, {ProblemDaysAgo(10), ProblemDaysAgo(4, EVT_PROBLEM_4)});
    ASSERT_EQ(::utimensat(AT_FDCWD, replacement.c_str(), later, 0), 0);
    // rename() puts the new file in place in one step, so the log is never missing in between.
    ASSERT_EQ(::rename(replacement.c_str(), log.c_str()), 0);
    Update(OnUtility(100));
    EXPECT_TRUE(problemShown(4)) << Row(CStatus::RowLastProblem).toStdString();

    // Gone.
    ASSERT_EQ(::unlink(log.c_str()), 0);
    // A missing log must count as one without problems, and the last text must not linger.
    Update(OnUtility(100));
    EXPECT_EQ(Row(CStatus::RowLastProblem), LoadText(IDS_NO_PROBLEM));
}

}  // namespace
