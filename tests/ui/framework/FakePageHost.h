#pragma once
// A page host for tests that build a page alone, without the application or a main window: it
// notes the page switches, documents and help results the page asks for.

#include <string>
#include <utility>
#include <vector>

#include "maker/UsageRecorder.h"
// Monitor pages (self-test, performance)
#include "records/PowerEventStats.h"
#include "ui/base/LibraryTextSource.h"
#include "ui/framework/PageHost.h"
#include "ui/framework/PageSet.h"
#include "ui/framework/SettingsWriter.h"

namespace uitest {

class FakePageHost : public PageHost {
public:
    bool IsDevicePresent() const override { return devicePresent; }
    CVelunderView* ShowPage(int index, bool check) override {
        shownPages.emplace_back(index, check);
        return nullptr;
    }
    int StartPageChoice(std::uint32_t) const override { return startPage; }
    QString& StatusText() override { return statusText; }
    UsageRecorder& Usage() override { return usage; }
    bool OpenDocument(const std::string& documentOrAddress) const override {
        openedDocuments.push_back(documentOrAddress);
        return true;
    }
    const std::string& HelpFileName() const override { return helpFileName; }
    void SetLastHelpResult(int result) override { lastHelpResult = result; }
    // The settings pages' UPS: no main window unless a test gives one.
    CEventGenerator* MainGenerator() override { return mainGenerator; }
    SettingsWriter& Writer() override { return writer; }
    // Monitor pages (self-test, performance)
    PowerEventStats& SharedStats() override { return stats; }
    // Feedback: counts the flows asked for.
    void RunFeedbackFlow() override { ++feedbackFlows; }

    bool devicePresent = true;
    int startPage = PageStart;
    QString statusText;
    UsageRecorder usage;  // never started: records nothing
    std::string helpFileName = "QEL OVRA.chm";
    int lastHelpResult = 0;
    CEventGenerator* mainGenerator = nullptr;  // the settings pages' UPS
    SettingsWriter writer;
    std::vector<std::pair<int, bool>> shownPages;  // (index, check) of each request
    mutable std::vector<std::string> openedDocuments;
    // Monitor pages (self-test, performance)
    PowerEventStats stats{LibraryTextSource::Instance()};
    int feedbackFlows = 0;  // feedback
};

}  // namespace uitest
