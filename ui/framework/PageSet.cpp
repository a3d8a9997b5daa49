#include "ui/framework/PageSet.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "devgate/Devgate.h"
#include "maker/UsageRecorder.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/framework/CVelunderView.h"
#include "ui/framework/PageWindow.h"
#include "ui/framework/SettingsWriter.h"

namespace {

// Usage record of a page switch: the page's group, then its screen number. Pages without a
// screen number (the start, questions and support pages) are not recorded.
struct VisitRecord {
    std::uint8_t group;
    std::uint8_t screen;
};
constexpr std::array<VisitRecord, kPageSlotCount> kVisitRecords = {{
    {0, 0},
    {2, 5},
    {2, 6},
    {2, 7},
    {3, 8},
    {3, 9},
    {3, 10},
    {3, 11},
    {3, 12},
    {0, 0},
    {4, 14},
    {0, 0},
    {4, 15},
    {3, 13},
}};

// Pages that follow the poll from the first one on, shown or not, because what they see then
// outlasts the poll: the self-test page shows the outcome of a self-test it saw end, which its
// catching up could not tell.
constexpr int kPagesFollowingEveryPoll[] = {PageTest};

}  // namespace

PageSet::PageSet(PageWindow& window, UsageRecorder& usage, SettingsWriter& writer)
    : m_window(window), m_usage(usage), m_writer(writer) {}

CVelunderView* PageSet::Page(int slot) {
    if (slot < 0 || slot >= kPageSlotCount) return nullptr;
    CVelunderView* page = m_slots[static_cast<size_t>(slot)];
    if (page && !HasControls(slot)) {
        // Noted first: making the controls may ask for the page again.
        m_hasControls[static_cast<size_t>(slot)] = true;
        page->OnInitialUpdate();
        m_window.CatchUp(*page);
    }
    return page;
}

CVelunderView* PageSet::PolledPage(int slot) {
    if (slot < 0 || slot >= kPageSlotCount) return nullptr;
    if (std::ranges::find(kPagesFollowingEveryPoll, slot) != std::end(kPagesFollowingEveryPoll)) {
        return Page(slot);
    }
    return HasControls(slot) ? m_slots[static_cast<size_t>(slot)] : nullptr;
}

void PageSet::SetPage(int slot, CVelunderView* page) {
    if (slot < 0 || slot >= kPageSlotCount) return;
    m_slots[static_cast<size_t>(slot)] = page;
    m_hasControls[static_cast<size_t>(slot)] = false;
}

void PageSet::RecordVisit(int index) {
    if (index < 0 || index >= kPageSlotCount) return;
    const VisitRecord record = kVisitRecords[static_cast<size_t>(index)];
    if (record.group != 0) m_usage.RecordVisit(record.group, record.screen);
}

CVelunderView* PageSet::ShowPage(int index, bool check) {
    RecordVisit(index);
    CVelunderView* front = m_window.GetActiveView();
    if (!front) return nullptr;
    CVelunderView* page = Page(index);
    if (!page) return front;
    // The about page is shown again even when in front, so that a lost UPS always lands there.
    if (index != PageAbout && page == front) return front;

    const int result = (m_window.IsDevicePresent() && check) ? ChangeCheck() : 1;
    if (result != 1) return front;
    // The question lets poll ticks run, and one of them may have switched pages meanwhile: the
    // page to put away is the one in front now.
    front = m_window.GetActiveView();

    const int frontId = front->WindowId();
    front->SetWindowId(page->WindowId());
    page->SetWindowId(frontId);
    front->hide();
    page->show();
    m_window.SetActiveView(page);
    m_window.RecalcLayout();
    page->update();
    m_previous = m_current;
    m_current = index;
    return front;
}

void PageSet::ReactToEvents(const CEvents& events) {
    if (events.HasEventTriggered(EventLinkMade2)) ShowPage(m_previous, false);
    // Read anew: the switch above made the page that was in front the previous one.
    if (events.HasEventTriggered(EventLinkMade)) ShowPage(m_previous, false);
    if (events.HasEventTriggered(EventLinkLost) || events.HasEventTriggered(EventLinkLost2)) {
        ShowPage(PageAbout, true);
    }
}

int PageSet::ChangeCheck() {
    // A page without its controls has never been shown, so it holds no edits.
    auto pagesWithChanges = [this] {
        std::vector<CVelunderView*> pages;
        for (int slot = 0; slot < kPageSlotCount; ++slot) {
            CVelunderView* page = m_slots[static_cast<size_t>(slot)];
            if (page && HasControls(slot) && page->HasChanges()) pages.push_back(page);
        }
        return pages;
    };
    if (pagesWithChanges().empty()) return 1;

    QWidget* owner = m_window.QuestionOwner();
    const int answer = ModalUi::Get().MessageBox(owner, LoadText(IDS_ASK_APPLY_CHANGES),
                                                 MbButtons::YesNo, MbIcon::Question);
    if (answer == IDYES) {
        if (!m_window.IsDevicePresent()) {
            // The edits stay pending on their pages; the switch or close goes ahead.
            ModalUi::Get().MessageBox(owner, LoadText(IDS_NO_UPS_CANNOT_APPLY), MbButtons::Ok,
                                      MbIcon::Warning);
            return 1;
        }
        int result = 1;
        for (CVelunderView* page : pagesWithChanges()) result = page->Apply() ? 1 : 0;
        if (!m_writer.WaitForAnswers(SettingsWriter::LongestAnswer())) return 0;
        return result;
    }
    for (CVelunderView* page : pagesWithChanges()) page->Revert();
    return 1;
}
