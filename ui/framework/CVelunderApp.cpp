#include "ui/framework/CVelunderApp.h"

#include <QRect>
#include <cstring>

#include "core/OsHelpers.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "core/StatusWord.h"
#include "platform/LocaleInfo.h"
#include "platform/NamedMutex.h"
#include "platform/OsInfo.h"
#include "ui/base/LibraryTextSource.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/feedback/FeedbackFlow.h"
#include "ui/framework/CMainFrame.h"
#include "ui/framework/CVelunderDoc.h"
#include "ui/framework/CVelunderView.h"

namespace {

// On Windows the Local prefix puts the name in the session's own namespace, so a copy in another
// user's session does not count.
constexpr const char* kSingleCopyMutex = "Local\\QELBrowserMutex";
constexpr const char* kHelpFile = "QEL OVRA.chm";
// Power problems in this many days decide whether the program opens on its performance page.
constexpr int kHalfYearPeriodIndex = 3;
// The limit is exclusive: it takes three problems to count as troubled.
constexpr int kTroubledHalfYear = 2;

struct CommandEnding {
    const char* ending;
    int page;
};
// StartPageChoice compares exactly the last three characters of the command line, so an ending of
// another length would not match.
constexpr CommandEnding kCommandEndings[] = {
    {"-cu", PageStatus}, {"-co", PageRuntime}, {"-tr", PageTechData}, {"-pe", PagePerformance}};

}  // namespace

CVelunderApp::CVelunderApp(std::string commandLine, const PageClassTable& pageClasses)
    : m_commandLine(std::move(commandLine)),
      m_pageClasses(pageClasses),
      m_stats(LibraryTextSource::Instance()),
      m_pageStats(LibraryTextSource::Instance()) {}

CVelunderApp::~CVelunderApp() {
    // The main frame was given a reference to m_usage, so it has to be gone before the recorder is
    // closed.
    m_mainFrame.reset();
    m_usage.Close();
}

bool CVelunderApp::InitInstance() {
    {
        CRegistryKey settingsKey(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
        std::uint32_t enableUi = 1;
        if (settingsKey.ReadDword(settings::kEnableUI, &enableUi) && enableUi == 0) return false;
    }
    // Common controls and object services need no set-up on this platform.

    m_singleCopy = std::make_unique<platform::NamedMutex>(kSingleCopyMutex);
    // A second copy in this logon ends silently, without waking the first.
    if (m_singleCopy->AlreadyExisted()) return false;
    m_singleCopy->Wait(0);

    m_helpFileName = kHelpFile;

    // The document template: empty document, main frame, and the start page as first view.
    m_document = std::make_unique<CVelunderDoc>();
    m_mainFrame = std::make_unique<CMainFrame>(m_usage, m_writer);
    CVelunderView* startView =
        m_pageClasses[PageStart] ? m_pageClasses[PageStart](m_mainFrame.get(), *this) : nullptr;
    if (!startView) return false;
    startView->SetWindowId(kFirstPaneId);
    m_mainFrame->SetActiveView(startView);
    m_mainFrame->RecalcLayout();
    m_mainFrame->show();

    LoadResourceLibrary();

    PageSet& pages = m_mainFrame->Pages();
    pages.SetPage(PageStart, startView);
    for (int slot = 1; slot < kPageSlotCount; ++slot) {
        const PageFactory make = m_pageClasses[static_cast<size_t>(slot)];
        CVelunderView* page = make ? make(m_mainFrame.get(), *this) : nullptr;
        if (page) {
            page->hide();
            page->setGeometry(QRect());
            page->SetWindowId(kFirstPaneId + slot);
        }
        pages.SetPage(slot, page);
    }
    pages.SetCurrentAndPrevious(MoreThanTwoProblemsInHalfYear() ? PagePerformance : PageStart);
    // Only the about page makes its controls now, for the first frame; each other page makes
    // them when it is first shown.
    pages.ShowPage(PageAbout, true);
    m_usage.Start();
    return true;
}

void CVelunderApp::ExitInstance() {
    // Done while the guard is still held, so a new copy cannot start during the wait. It also
    // works after a failed InitInstance, when there may be no main window.
    FinishSettingsWrites();
    m_singleCopy.reset();
    m_usage.RecordTime(UsageRecorder::kExitTime);
    m_usage.RecordTime(UsageRecorder::kSessionEnd);
}

// The user's changes are not dropped silently at the end: they are waited for as long as a store
// lets a change wait, and the user hears of those that were not made. The poll stops first, so
// that no tick (a second Terminate) ends the wait early.
void CVelunderApp::FinishSettingsWrites() {
    if (m_mainFrame) m_mainFrame->PollTimer().stop();
    if (m_writer.WaitForAnswers(SettingsWriter::LongestAnswer())) return;
    ModalUi::Get().MessageBox(m_mainFrame.get(), LoadText(IDS_SETTINGS_NOT_SAVED_AT_EXIT),
                              MbButtons::Ok, MbIcon::Warning);
}

PageSet& CVelunderApp::Pages() { return m_mainFrame->Pages(); }

// Answers false while there is no main window, too.
bool CVelunderApp::IsDevicePresent() const {
    return m_mainFrame && m_mainFrame->Generator().IsDevicePresent();
}

CVelunderView* CVelunderApp::ShowPage(int index, bool check) {
    return m_mainFrame ? m_mainFrame->Pages().ShowPage(index, check) : nullptr;
}

bool CVelunderApp::MoreThanTwoProblemsInHalfYear() const {
    const ProblemCounts counts =
        m_stats.CountProblems(PowerEventStats::PeriodStart(kHalfYearPeriodIndex));
    return counts.total > kTroubledHalfYear;
}

// The problem count matters only for an advanced UPS whose settings this user may change. The
// command line is looked at last and so has the final word: one that ends in "-tr" opens the
// technical data page.
int CVelunderApp::StartPageChoice(std::uint32_t statusWord) const {
    int page = PageStart;
    if ((statusWord & StatusAdvancedUps) && MayChangeSettings() &&
        MoreThanTwoProblemsInHalfYear()) {
        page = PagePerformance;
    }
    // With fewer than three characters the subtraction below would wrap around, and substr would
    // throw.
    if (m_commandLine.size() >= 3) {
        const std::string ending = m_commandLine.substr(m_commandLine.size() - 3);
        for (const CommandEnding& choice : kCommandEndings) {
            if (ending == choice.ending) page = choice.page;
        }
    }
    return page;
}

QString CVelunderApp::ProductDescription() const {
    char version[260] = {};
    CRegistryKey product(settings::kProductKey, HKEY_LOCAL_MACHINE, false);
    const QString versionText = product.ReadString260(settings::kVersion, version)
                                    ? QString::fromUtf8(version)
                                    : LoadText(IDS_VERSION_UNKNOWN);
    // The two-argument form of arg replaces both places in one pass, so a percent sign in the
    // product name is not taken for a place marker.
    return QStringLiteral("%1 %2").arg(LoadText(IDS_PRODUCT_NAME), versionText);
}

QString CVelunderApp::OsDescription() const {
    struct KindName {
        OsKind kind;
        int stringId;
    };
    static constexpr KindName kNames[] = {{OsKind::Win2000, IDS_OS_2000},
                                          {OsKind::Win95, IDS_OS_95},
                                          {OsKind::Win98, IDS_OS_98},
                                          {OsKind::WinMe, IDS_OS_ME},
                                          {OsKind::WinXp, IDS_OS_XP},
                                          {OsKind::Server2003, IDS_OS_SERVER_2003},
                                          {OsKind::VistaOrLater, IDS_OS_VISTA_OR_LATER}};
    const OsKind kind = GetOsKind();
    if (kind == OsKind::Unknown) return LoadText(IDS_UNKNOWN);
    for (const KindName& name : kNames) {
        if (name.kind != kind) continue;
        // A failing version query counts as the newest kind, with no numbers to show.
        const platform::OsVersion version =
            platform::OsInfo::Version().value_or(platform::OsVersion{2, 0, 0, 0});
        // Windows 95, 98 and Me keep the version in the high word of the build number, so the mask
        // leaves the build itself: 0x040A07CE becomes 1998.
        return QStringLiteral("%1 (%2.%3.%4)")
            .arg(LoadText(name.stringId))
            .arg(version.major)
            .arg(version.minor)
            .arg(version.build & 0xFFFF);
    }
    // Reached for a kind that is known but has no entry in kNames.
    return LoadText(IDS_NOT_AVAILABLE);
}

std::string CVelunderApp::TechDataText(const char* valueName) const {
    char text[260] = {};
    CRegistryKey techData(settings::kTechnicalDataKey, HKEY_LOCAL_MACHINE, false);
    if (!techData.ReadString260(valueName, text)) return std::string();
    // The bounded length copes with a value that fills all 260 bytes and leaves no terminator.
    return std::string(text, strnlen(text, sizeof text));
}

std::string CVelunderApp::CountryName() const { return platform::LocaleInfo::CountryIso(); }

// The settings pages read and write the UPS through the main window's connection.
CEventGenerator* CVelunderApp::MainGenerator() {
    return m_mainFrame ? &m_mainFrame->Generator() : nullptr;
}

// The leading colons are needed: inside the class the plain name would find this method, not the
// free function.
void CVelunderApp::RunFeedbackFlow() { ::RunFeedbackFlow(m_feedback, m_usage, m_mainFrame.get()); }

bool CVelunderApp::OpenDocument(const std::string& documentOrAddress) const {
    // The "Open" verb leaves it to the system to pick the program registered for the document or
    // address.
    ShellExecuteRequest request;
    request.verb = "Open";
    request.file = documentOrAddress;
    return LaunchFromWindowsDir(request).ok;
}
