// The feedback as a user goes through it: the topic and message, the contact screen, the post
// with its progress dialog, and the error dialog that leads back to the contact screen. The
// dialogs are answered by a script that works their controls as the user would.

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

#include "FakePageHost.h"
#include "UiTestSupport.h"
#include "UsageRecords.h"
#include "maker/Base64Encode.h"
#include "maker/FeedbackPost.h"
#include "tests/support/Files.h"
#include "tests/support/LoopbackHttpServer.h"
#include "ui/base/TemplateDialog.h"
#include "ui/feedback/CSendDataDlg.h"
#include "ui/feedback/FeedbackFlow.h"

namespace {

using namespace std::chrono_literals;
using uitest::UsageRecord;
using Records = std::vector<UsageRecord>;
using Step = std::function<int(TemplateDialog&)>;

constexpr const char* kPath = "/ovra/feedback20.cfm";
// The dialog's looks at its post come quickly here; how many there are is what counts.
constexpr FeedbackTiming kQuickTicks{20ms, 10s};

// Answers each dialog with the next step of the script, which must be meant for that dialog.
// A dialog the script did not expect is left the way that ends the flow soonest.
class DialogScript : public ModalUi {
public:
    int MessageBox(QWidget*, const QString& text, MbButtons, MbIcon) override {
        ADD_FAILURE() << "unexpected message " << text.toStdString();
        return IDOK;
    }
    int RunDialog(QDialog& dialog) override {
        auto* d = dynamic_cast<TemplateDialog*>(&dialog);
        if (!d) {
            ADD_FAILURE() << "not a dialog of the bundle";
            return IDCANCEL;
        }
        shown.push_back(d->TemplateId());
        if (steps.empty()) {
            ADD_FAILURE() << "unscripted dialog " << d->TemplateId();
            return Leave(d->TemplateId());
        }
        auto [templateId, step] = std::move(steps.front());
        steps.pop_front();
        EXPECT_EQ(d->TemplateId(), templateId);
        return step(*d);
    }

    void Then(int templateId, Step step) { steps.emplace_back(templateId, std::move(step)); }

    std::deque<std::pair<int, Step>> steps;
    std::vector<int> shown;

private:
    static int Leave(int templateId) {
        switch (templateId) {
            case IDD_FEEDBACK:
                return IDC_FEEDBACK_CANCEL;
            case IDD_FEEDBACK_CONTACT:
                return IDC_CONTACT_CANCEL;
            default:
                return IDOK;
        }
    }
};

// Steps of the script.
int Press(TemplateDialog& d, int buttonId) {
    auto* button = d.ControlAs<QPushButton>(buttonId);
    EXPECT_TRUE(button && button->isEnabled()) << "button " << buttonId;
    if (button) button->click();
    return d.result();
}
Step PressOnly(int buttonId) {
    return [buttonId](TemplateDialog& d) { return Press(d, buttonId); };
}
// The real dialog, with its own event loop.
int RunForReal(TemplateDialog& d) { return d.exec(); }

QPlainTextEdit* Message(TemplateDialog& d) {
    return d.ControlAs<QPlainTextEdit>(IDC_FEEDBACK_TEXT);
}
QLineEdit* Edit(TemplateDialog& d, int id) { return d.ControlAs<QLineEdit>(id); }
bool SendEnabled(TemplateDialog& d) { return d.Control(IDC_CONTACT_SEND)->isEnabled(); }

// The first screen: a topic, a message, Next.
Step WriteFeedback(int topicButton, QString text) {
    return [topicButton, text](TemplateDialog& d) {
        d.ControlAs<QRadioButton>(topicButton)->click();
        Message(d)->setFocus();
        Message(d)->insertPlainText(text);
        return Press(d, IDC_FEEDBACK_NEXT);
    };
}

// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& count) : m_count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++m_count;
        return false;
    }

private:
    int& m_count;
};

class FeedbackFlowTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        m_systemInfo.hostAddresses = {"192.0.2.7"};
        ASSERT_TRUE(m_usage.Start());
    }
    ~FeedbackFlowTest() override { EXPECT_TRUE(FeedbackPost::WaitForWorkers(30s)); }

    // The post goes to this server through the installation folder's feedback.ini.
    void PostTo(const std::string& hostPort) {
        ASSERT_TRUE(testenv::WriteFile(Dir() + "/feedback.ini",
                                       "host=" + hostPort + "\nurl=" + kPath + "\n"));
    }
    void Run(const FeedbackTiming& timing = kQuickTicks) {
        RunFeedbackFlow(m_state, m_usage, &m_window, timing);
        EXPECT_TRUE(m_script.steps.empty()) << m_script.steps.size() << " steps left";
    }
    Records Usage() const { return uitest::UsageRecordsIn(m_system.UsageFile()); }

    FeedbackFlowState m_state;
    UsageRecorder m_usage;
    QWidget m_window;
    DialogScript m_script;
    testenv::FakeSystemInfo m_systemInfo;

private:
    testenv::ScopedReplacement<ModalUi> m_scriptInstalled{m_script};
    testenv::ScopedReplacement<platform::SystemInfo> m_systemInfoInstalled{m_systemInfo};
};

TEST_F(FeedbackFlowTest, CancelOnTheFirstScreenEndsWithoutAPost) {
    m_script.Then(IDD_FEEDBACK, [](TemplateDialog& d) {
        // Nothing can be typed or sent before a topic is chosen.
        EXPECT_FALSE(Message(d)->isEnabled());
        EXPECT_FALSE(d.Control(IDC_FEEDBACK_NEXT)->isEnabled());
        return Press(d, IDC_FEEDBACK_CANCEL);
    });
    Run();
    EXPECT_EQ(m_script.shown, (std::vector<int>{IDD_FEEDBACK}));
    EXPECT_EQ(Usage(), (Records{{6, 16, 47}, {5, 47, 65}}));
}

TEST_F(FeedbackFlowTest, BackKeepsTheTopicAndTheText) {
    m_script.Then(IDD_FEEDBACK, WriteFeedback(IDC_CATEGORY_SUGGESTION, "More colours"));
    m_script.Then(IDD_FEEDBACK_CONTACT, PressOnly(IDC_CONTACT_BACK));
    m_script.Then(IDD_FEEDBACK, [](TemplateDialog& d) {
        EXPECT_TRUE(d.ControlAs<QRadioButton>(IDC_CATEGORY_SUGGESTION)->isChecked());
        EXPECT_FALSE(d.ControlAs<QRadioButton>(IDC_CATEGORY_PROBLEM)->isChecked());
        EXPECT_EQ(Message(d)->toPlainText(), "More colours");
        EXPECT_TRUE(Message(d)->isEnabled());
        EXPECT_TRUE(d.Control(IDC_FEEDBACK_NEXT)->isEnabled());
        return Press(d, IDC_FEEDBACK_CANCEL);
    });
    Run();
    EXPECT_EQ(Usage(), (Records{{6, 16, 47}, {5, 47, 65}}));
}

// A closed window is no answer: the screen comes again; Cancel on the contact screen ends.
TEST_F(FeedbackFlowTest, EscapeShowsTheScreenAgainAndCancelOnTheContactScreenEnds) {
    m_script.Then(IDD_FEEDBACK, [](TemplateDialog& d) {
        d.reject();
        return d.result();
    });
    m_script.Then(IDD_FEEDBACK, WriteFeedback(IDC_CATEGORY_OTHER, "Fine"));
    m_script.Then(IDD_FEEDBACK_CONTACT, PressOnly(IDC_CONTACT_CANCEL));
    Run();
    EXPECT_EQ(m_script.shown, (std::vector<int>{IDD_FEEDBACK, IDD_FEEDBACK, IDD_FEEDBACK_CONTACT}));
    EXPECT_EQ(Usage(), (Records{{6, 16, 47}, {5, 47, 66}}));
}

// Run unattended (VELUNDER_MESSAGEBOX=stderr) no dialog can be shown. Each counts as its Cancel,
// so the flow ends where it met the first one instead of showing screen 1 again without end.
TEST_F(FeedbackFlowTest, ADialogThatCannotBeShownEndsTheFlowAsItsCancelDoes) {
    SetEnv("VELUNDER_MESSAGEBOX", "stderr");
    // Passes the dialog on to what the environment chose, as if no script were installed.
    const Step unattended = [](TemplateDialog& d) {
        ModalUi* script = ModalUi::Installed();
        ModalUi::Install(nullptr);
        const int answer = ModalUi::Get().RunDialog(d);
        ModalUi::Install(script);
        return answer;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<int, Step>> steps;
        std::vector<int> shown;
        Records usage;
    };
    const Case kCases[] = {
        {"first screen", {{IDD_FEEDBACK, unattended}}, {IDD_FEEDBACK}, {{6, 16, 47}, {5, 47, 65}}},
        {"contact screen",
         {{IDD_FEEDBACK, WriteFeedback(IDC_CATEGORY_OTHER, "Fine")},
          {IDD_FEEDBACK_CONTACT, unattended}},
         {IDD_FEEDBACK, IDD_FEEDBACK_CONTACT},
         {{6, 16, 47}, {5, 47, 66}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto usageMark = static_cast<std::ptrdiff_t>(Usage().size());
        m_script.shown.clear();
        for (const auto& [templateId, step] : c.steps) m_script.Then(templateId, step);
        Run();
        EXPECT_EQ(m_script.shown, c.shown);
        const Records usage = Usage();
        EXPECT_EQ(Records(usage.begin() + usageMark, usage.end()), c.usage);
    }
}

// A problem report waits for contact details that allow an answer; other topics never wait.
TEST_F(FeedbackFlowTest, StrictSendRuleHoldsOnlyForAProblemReport) {
    struct Case {
        int topic;
        bool strict;
    };
    for (const Case c : {Case{IDC_CATEGORY_PROBLEM, true}, Case{IDC_CATEGORY_SUGGESTION, false}}) {
        SCOPED_TRACE(c.topic);
        m_script.Then(IDD_FEEDBACK, WriteFeedback(c.topic, "It beeps"));
        m_script.Then(IDD_FEEDBACK_CONTACT, [c](TemplateDialog& d) {
            EXPECT_EQ(SendEnabled(d), !c.strict);
            d.ControlAs<QCheckBox>(IDC_CONTACT_WANTED)->click();
            EXPECT_TRUE(Edit(d, IDC_CONTACT_NAME)->isEnabled());
            Edit(d, IDC_CONTACT_NAME)->setText("Ann");
            Edit(d, IDC_CONTACT_PHONE)->setText("555 0100");
            Edit(d, IDC_CONTACT_EMAIL)->setText("ann@example");
            EXPECT_EQ(SendEnabled(d), !c.strict) << "the address has no valid domain";
            Edit(d, IDC_CONTACT_EMAIL)->setText("ann@example.com");
            EXPECT_TRUE(SendEnabled(d));
            Edit(d, IDC_CONTACT_PHONE)->clear();
            EXPECT_EQ(SendEnabled(d), !c.strict);
            Edit(d, IDC_CONTACT_PHONE)->setText("555 0100");
            d.ControlAs<QCheckBox>(IDC_CONTACT_WANTED)->click();
            EXPECT_FALSE(Edit(d, IDC_CONTACT_NAME)->isEnabled());
            EXPECT_EQ(SendEnabled(d), !c.strict);
            return Press(d, IDC_CONTACT_CANCEL);
        });
        Run();
    }
}

// Typed or pasted, apostrophes go at once, and the caret stays where the first one was.
TEST_F(FeedbackFlowTest, ApostrophesLeaveEveryEditAsTheyArrive) {
    m_script.Then(IDD_FEEDBACK, [](TemplateDialog& d) {
        d.show();
        d.ControlAs<QRadioButton>(IDC_CATEGORY_PROBLEM)->click();
        QPlainTextEdit* text = Message(d);
        text->setFocus();
        text->insertPlainText("ab");
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(1);
        text->setTextCursor(cursor);
        text->insertPlainText("don't won't");
        EXPECT_EQ(text->toPlainText(), "adont wontb");
        EXPECT_EQ(text->textCursor().position(), 4);
        return Press(d, IDC_FEEDBACK_NEXT);
    });
    m_script.Then(IDD_FEEDBACK_CONTACT, [](TemplateDialog& d) {
        d.show();
        d.ControlAs<QCheckBox>(IDC_CONTACT_WANTED)->click();
        for (int id : {IDC_CONTACT_NAME, IDC_CONTACT_PHONE, IDC_CONTACT_EMAIL}) {
            SCOPED_TRACE(id);
            QLineEdit* edit = Edit(d, id);
            edit->setFocus();
            edit->setText("ab");
            edit->setCursorPosition(1);
            QTest::keyClick(edit, '\'');
            EXPECT_EQ(edit->text(), "ab");
            EXPECT_EQ(edit->cursorPosition(), 1);
        }
        return Press(d, IDC_CONTACT_CANCEL);
    });
    Run();
}

// The longest message goes out whole, with the contact details the user left, which are kept
// for the next feedback.
TEST_F(FeedbackFlowTest, LongestMessageArrivesWholeWithTheContactDetails) {
    testenv::LoopbackHttpServer server;
    ASSERT_TRUE(server.Started());
    PostTo(server.HostPort());
    const QString longest(8001, QLatin1Char('x'));
    m_script.Then(IDD_FEEDBACK, [&](TemplateDialog& d) {
        d.ControlAs<QRadioButton>(IDC_CATEGORY_OTHER)->click();
        Message(d)->setFocus();
        Message(d)->insertPlainText(longest + "yz");  // no more than the edit holds
        return Press(d, IDC_FEEDBACK_NEXT);
    });
    m_script.Then(IDD_FEEDBACK_CONTACT, [](TemplateDialog& d) {
        d.ControlAs<QCheckBox>(IDC_DATA_CONSENT)->click();  // no technical data
        d.ControlAs<QCheckBox>(IDC_CONTACT_WANTED)->click();
        Edit(d, IDC_CONTACT_NAME)->setText("Ann");
        Edit(d, IDC_CONTACT_PHONE)->setText("555 0100");
        Edit(d, IDC_CONTACT_EMAIL)->setText("ann@example.com");
        return Press(d, IDC_CONTACT_SEND);
    });
    m_script.Then(IDD_FEEDBACK_SENDING, RunForReal);
    Run();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& body = requests[0].body;
    const std::string text = Base64Encode(longest.toStdString());
    EXPECT_EQ(text.size(), 10668u);
    EXPECT_NE(body.find("&FeedbackText=" + text + "&"), std::string::npos);
    EXPECT_NE(body.find("&ContactEmail=" + Base64Encode("ann@example.com") + "&"),
              std::string::npos);
    EXPECT_NE(body.find("&DataSubmitted=" + Base64Encode("0") + "&"), std::string::npos);
    EXPECT_EQ(Usage(), (Records{{6, 16, 47}, {5, 47, 67}}));
    EXPECT_EQ(m_state.sendResult, 1);

    // The next feedback starts with them, and with the choices of this one.
    m_script.Then(IDD_FEEDBACK, WriteFeedback(IDC_CATEGORY_OTHER, "Again"));
    m_script.Then(IDD_FEEDBACK_CONTACT, [](TemplateDialog& d) {
        EXPECT_FALSE(d.ControlAs<QCheckBox>(IDC_DATA_CONSENT)->isChecked());
        EXPECT_TRUE(d.ControlAs<QCheckBox>(IDC_CONTACT_WANTED)->isChecked());
        EXPECT_EQ(Edit(d, IDC_CONTACT_PHONE)->text(), "555 0100");
        return Press(d, IDC_CONTACT_CANCEL);
    });
    Run();
}

// Each failed post shows the error and returns to the contact screen, until the user gives up.
TEST_F(FeedbackFlowTest, FailedPostsLoopBackToTheContactScreen) {
    testenv::RefusingLoopbackPort refusing;
    PostTo(refusing.HostPort());
    m_script.Then(IDD_FEEDBACK, WriteFeedback(IDC_CATEGORY_SUGGESTION, "Hello"));
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_script.Then(IDD_FEEDBACK_CONTACT, PressOnly(IDC_CONTACT_SEND));
        m_script.Then(IDD_FEEDBACK_SENDING, RunForReal);
        m_script.Then(IDD_FEEDBACK_SEND_ERROR, PressOnly(IDC_OK));
    }
    m_script.Then(IDD_FEEDBACK_CONTACT, PressOnly(IDC_CONTACT_CANCEL));
    Run();
    EXPECT_EQ(Usage(), (Records{{6, 16, 47}, {5, 47, 68}, {5, 47, 68}, {5, 47, 68}, {5, 47, 66}}));
    EXPECT_EQ(m_state.sendResult, 0);
}

// A server that takes the post and never answers: the dialog gives up on its seventh look and
// the flow goes on as after a failure, while the window behind it went on painting.
TEST_F(FeedbackFlowTest, SilentServerIsGivenUpOnTheSeventhTickWhileTheWindowPaints) {
    testenv::LoopbackHttpServer silent(testenv::LoopbackHttpServer::Answer::Never);
    ASSERT_TRUE(silent.Started());
    PostTo(silent.HostPort());

    int paints = 0;
    PaintCounter counter(paints);
    m_window.resize(200, 100);
    m_window.show();
    m_window.installEventFilter(&counter);
    QTimer repaint;
    QObject::connect(&repaint, &QTimer::timeout, &m_window, [this] { m_window.update(); });
    repaint.start(5);

    int paintsWhileSending = 0;
    m_script.Then(IDD_FEEDBACK, WriteFeedback(IDC_CATEGORY_SUGGESTION, "Hello"));
    m_script.Then(IDD_FEEDBACK_CONTACT, PressOnly(IDC_CONTACT_SEND));
    m_script.Then(IDD_FEEDBACK_SENDING, [&](TemplateDialog& d) {
        const int before = paints;
        const int result = d.exec();
        paintsWhileSending = paints - before;
        EXPECT_EQ(static_cast<CSendDataDlg&>(d).Ticks(), FeedbackSendWatch::kMaxTicks);
        EXPECT_EQ(result, IDCANCEL);
        return result;
    });
    m_script.Then(IDD_FEEDBACK_SEND_ERROR, PressOnly(IDC_OK));
    m_script.Then(IDD_FEEDBACK_CONTACT, PressOnly(IDC_CONTACT_CANCEL));
    Run({100ms, 60s});

    EXPECT_GE(paintsWhileSending, 2);
    EXPECT_EQ(silent.WaitForRequests(1).size(), 1u);
    EXPECT_EQ(Usage(), (Records{{6, 16, 47}, {5, 47, 68}, {5, 47, 66}}));
}

// The menu's feedback command runs the flow over the main window, which redraws afterwards.
TEST_F(FeedbackFlowTest, TheFeedbackCommandRunsTheFlowAndTheViewRedraws) {
    ASSERT_TRUE(StartApp());
    int paints = 0;
    PaintCounter counter(paints);
    CVelunderView* view = Front();
    QCoreApplication::processEvents();
    view->installEventFilter(&counter);
    m_script.Then(IDD_FEEDBACK, [&](TemplateDialog& d) {
        EXPECT_EQ(d.parentWidget(), App().MainFrame());
        return Press(d, IDC_FEEDBACK_CANCEL);
    });
    view->OnCommand(ID_MENU_FEEDBACK, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_script.shown, (std::vector<int>{IDD_FEEDBACK}));
    EXPECT_GE(paints, 1);
}

}  // namespace
