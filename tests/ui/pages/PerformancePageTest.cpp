// The performance page over an event log written here: every period of the list, the rows in
// their order, the newest-problem and notice lines, and the refresh when the log changes.

#include <filesystem>

#include "UiTestSupport.h"
#include "platform/LocaleInfo.h"
#include "records/EventTimeArithmetic.h"
#include "tests/support/Files.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CStanTxt.h"
#include "ui/framework/CPicture.h"
#include "ui/pages/CPerformance.h"

namespace {

// A record at a time of day on the day that many days back (a fixed time, so that a problem and
// its end never straddle midnight whenever the test runs).
EventLogRecord At(int daysAgo, int hour, int minute, int second, std::uint32_t code) {
    EventLogRecord r;
    r.time = DaysBefore(ToEventTime(platform::Clock::LocalNow()), daysAgo);
    r.time.hour = static_cast<std::uint16_t>(hour);
    r.time.minute = static_cast<std::uint16_t>(minute);
    r.time.second = static_cast<std::uint16_t>(second);
    r.code = code;
    return r;
}

QString Sentence(const EventLogRecord& problem) {
    const platform::DateTime when = ToDateTime(problem.time);
    return QStringLiteral("The last power problem occurred on %1 at %2.")
        .arg(QString::fromStdString(platform::LocaleInfo::FormatShortDate(when)),
             QString::fromStdString(platform::LocaleInfo::FormatTime(when)));
}

class PerformancePageTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // The log lies apart from the installation folder, as it does once installed.
        std::filesystem::create_directories(Dir() + "/log");
        SetString(settings::kEventloggingKey, settings::kImagePath, Dir() + "/log/eventlog.dat");
    }

    void Log(std::initializer_list<EventLogRecord> records) {
        EventLogStore store(settings::kEventloggingKey, EventLogStore::Writer::User);
        for (const EventLogRecord& r : records) ASSERT_EQ(store.Append(r), RESULT_OK);
    }
    void Begin() {
        ASSERT_TRUE(StartApp());
        m_page = dynamic_cast<CPerformance*>(Pages().Page(PagePerformance));
        ASSERT_NE(m_page, nullptr);
        Pages().ShowPage(PagePerformance, false);
    }
    // The user picks a period from the list.
    void Choose(int index) {
        m_page->PeriodList()->setCurrentIndex(index);
        emit m_page->PeriodList()->activated(index);
    }

    std::vector<QString> Counts() const {
        std::vector<QString> cells;
        for (int r = 0; r < CPerformance::kRows; ++r) cells.push_back(m_page->CountCell(r)->Text());
        return cells;
    }
    std::vector<QString> Durations() const {
        std::vector<QString> cells;
        for (int r = 0; r < CPerformance::kRows; ++r) {
            cells.push_back(m_page->DurationCell(r)->Text());
        }
        return cells;
    }
    QString NewestLine() const { return m_page->NewestProblemLine()->Text(); }
    bool NoticeShown() const {
        const bool shown = m_page->NoticeLine()->isVisibleTo(m_page);
        EXPECT_EQ(m_page->NoticeIcon()->isVisibleTo(m_page), shown);
        return shown;
    }
    static std::uint32_t StoredPeriod() {
        CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
        std::uint32_t index = 99;
        key.ReadDword("Performance viewer index", &index);
        return index;
    }

    CPerformance* m_page = nullptr;
};

TEST_F(PerformancePageTest, EveryPeriodShowsItsProblemsInRowOrder) {
    const EventLogRecord newest = At(3, 10, 0, 0, EVT_PROBLEM_1);
    Log({At(100, 10, 0, 0, EVT_PROBLEM_4), At(99, 13, 0, 0, EVT_END_2),
         // A low-voltage dip that ended within its second: logged, yet no problem worth a count.
         At(50, 10, 0, 0, EVT_PROBLEM_2), At(50, 10, 0, 0, EVT_END_1),
         At(10, 10, 0, 0, EVT_PROBLEM_3), At(10, 12, 5, 0, EVT_END_3), newest,
         At(3, 10, 1, 30, EVT_END_1), At(1, 10, 0, 0, EVT_NOTICE_1)});
    Begin();
    EXPECT_EQ(m_page->PeriodList()->currentIndex(), 1) << "four weeks at first";
    EXPECT_EQ(m_page->PeriodList()->count(), 4);
    EXPECT_EQ(m_page->PeriodList()->itemText(3), LoadText(IDS_PERIOD_26_WEEKS));

    const QString none = LoadText(IDS_DURATION_NONE);
    const QString kind1 = QStringLiteral("1 minute and 30 seconds");
    const QString kind3 = QStringLiteral("2 hours and 5 minutes");
    const QString kind4 = QStringLiteral("1 day  and 3 hours");
    // Rows: outages (kind 1), high voltage (kind 3), low voltage (kind 2), frequency (kind 4).
    const struct {
        int index;
        std::vector<QString> counts;
        std::vector<QString> durations;
        QString totalCount;
        QString totalDuration;
    } kPeriods[] = {
        {0, {"1", "0", "0", "0"}, {kind1, none, none, none}, "Total: 1", kind1},
        {1, {"1", "1", "0", "0"}, {kind1, kind3, none, none}, "Total: 2", "2 hours and 6 minutes"},
        // The dip counts in the total, though its row shows 0.
        {2, {"1", "1", "0", "0"}, {kind1, kind3, none, none}, "Total: 3", "2 hours and 6 minutes"},
        {3, {"1", "1", "0", "1"}, {kind1, kind3, none, kind4}, "Total: 4", "1 day  and 5 hours"},
    };
    QByteArray choices;
    for (const auto& p : kPeriods) {
        SCOPED_TRACE(p.index);
        Choose(p.index);
        choices.append("\x07\x15").append(static_cast<char>(70 + p.index));
        EXPECT_EQ(Counts(), p.counts);
        EXPECT_EQ(Durations(), p.durations);
        EXPECT_EQ(m_page->TotalCount()->Text(), p.totalCount);
        EXPECT_EQ(m_page->TotalDuration()->Text(), p.totalDuration);
        EXPECT_EQ(NewestLine(), Sentence(newest));
        EXPECT_TRUE(NoticeShown());
        EXPECT_EQ(m_page->NoticeLine()->Text(),
                  QStringLiteral("Your computer was protected from a power problem 1 time."));
        EXPECT_EQ(StoredPeriod(), static_cast<std::uint32_t>(p.index));
    }
    const std::string usage = testenv::ReadFile(m_system.UsageFile()).value_or("");
    EXPECT_NE(usage.find(choices.toStdString()), std::string::npos) << "one choice per period";
}

TEST_F(PerformancePageTest, OldProblemsAndTheNoticesOfTheWholeLog) {
    Log({At(200, 10, 0, 0, EVT_PROBLEM_1), At(200, 10, 5, 0, EVT_END_1)});
    Begin();
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        Choose(index);
        EXPECT_EQ(Counts(), (std::vector<QString>{"0", "0", "0", "0"}));
        EXPECT_EQ(Durations(), std::vector<QString>(4, LoadText(IDS_DURATION_NONE)));
        EXPECT_EQ(m_page->TotalCount()->Text(), LoadText(IDS_DURATION_NONE));
        EXPECT_EQ(NewestLine(), LoadText(IDS_PERF_NO_PROBLEMS)) << "nothing, not even a notice";
        EXPECT_FALSE(NoticeShown());
    }

    // Notices are counted over the whole log whatever the period, and show at the next poll.
    Tick();
    Log({At(300, 9, 0, 0, EVT_NOTICE_2)});
    Tick();
    EXPECT_TRUE(NoticeShown());
    EXPECT_EQ(m_page->NoticeLine()->Text(),
              QStringLiteral("Your computer was protected from a power problem 1 time."));
    EXPECT_TRUE(NewestLine().isEmpty());

    Log({At(1, 9, 0, 0, EVT_NOTICE_3)});
    Tick();
    EXPECT_EQ(m_page->NoticeLine()->Text(),
              QStringLiteral("Your computer was protected from a power problem 2 times."));
}

// While a problem lasts, polls move only the newest-problem line, and take it from the whole log.
TEST_F(PerformancePageTest, WhileAProblemRunsOnlyTheNewestProblemMoves) {
    Log({At(2, 10, 0, 0, EVT_NOTICE_1)});
    Begin();
    Choose(0);
    Tick();
    ASSERT_TRUE(NewestLine().isEmpty());

    // A problem logged late, with a time before the week shown.
    const EventLogRecord running = At(30, 10, 0, 0, EVT_PROBLEM_2);
    Log({running});
    Tick();
    EXPECT_EQ(NewestLine(), Sentence(running));
    EXPECT_EQ(Counts(), (std::vector<QString>{"0", "0", "0", "0"}));

    Log({At(0, 0, 0, 0, EVT_END_1)});
    Tick();
    EXPECT_TRUE(NewestLine().isEmpty()) << "recomputed for the week: no problem in it";
}

TEST_F(PerformancePageTest, AnUnchangedLogIsNotReadAgain) {
    Log({At(3, 10, 0, 0, EVT_PROBLEM_1), At(3, 10, 0, 1, EVT_END_1)});
    Begin();
    Tick();
    // A text the page shows only until it computes again.
    m_page->CountCell(0)->SetText(QStringLiteral("stale"));
    Tick();
    EXPECT_EQ(m_page->CountCell(0)->Text(), QStringLiteral("stale"));
    Log({At(1, 10, 0, 0, EVT_NOTICE_1)});
    Tick();
    EXPECT_EQ(m_page->CountCell(0)->Text(), QStringLiteral("1"));
}

}  // namespace
