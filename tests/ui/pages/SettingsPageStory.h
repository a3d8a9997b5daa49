#pragma once
// What the stories of the settings pages share: the program started on the simulated UPS with a
// page in front, a user's clicks and choices, the usage records the story left and the order of
// the values it wrote into the machine store.

#include <QTest>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "UsageRecords.h"
#include "tests/support/StoreWriteLog.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CXPButton.h"
#include "ui/framework/SettingsWriter.h"
#include "ui/pages/CConfigure.h"
#include "ui/pages/CRuntime.h"

namespace uitest {

class SettingsPageStory : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Each test is a program run of its own.
        CRuntime::ResetFirstFill();
    }

    // Starts the program, polls once and brings the page of the slot to the front; the write
    // log and the usage records count from here.
    template <class Page>
    Page* Open(int slot) {
        if (!StartApp()) return nullptr;
        Tick();
        Pages().ShowPage(slot, true);
        // What other pages wrote on their own at start is in the store before the log begins.
        EXPECT_TRUE(WaitForWrites());
        m_writes = std::make_unique<testenv::StoreWriteLog>(m_system.dir.File("machine.db"));
        m_usageMark = UsageFileBytes(m_system.UsageFile()).size();
        return dynamic_cast<Page*>(Pages().Page(slot));
    }

    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // The user picks an item from the dropped-down list.
    static void Choose(CQelCombo* list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    static bool ApplyAndCancelEnabled(const CConfigure* page) {
        const bool apply = page->ApplyButton()->isEnabled();
        EXPECT_EQ(apply, page->CancelButton()->isEnabled());
        return apply;
    }

    // Runs the window's events until the changes queued so far were answered; true when all
    // of them were made.
    bool WaitForWrites() { return App().Writer().WaitForAnswers(std::chrono::seconds(20)); }

    // Value names written since Open or the last call, oldest first.
    std::vector<std::string> Writes() {
        if (!m_writes) return {};
        return m_writes->Take();
    }
    // Usage records since Open or the last call.
    std::vector<UsageRecord> UsageRecords() {
        std::vector<UsageRecord> records = UsageRecordsIn(m_system.UsageFile(), m_usageMark);
        m_usageMark += 3 * static_cast<qsizetype>(records.size());
        return records;
    }

    std::uint32_t StoredDword(const char* name) {
        CRegistryKey key(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
        std::uint32_t value = 0xFFFFFFFF;
        key.ReadDword(name, &value);
        return value;
    }

private:
    std::unique_ptr<testenv::StoreWriteLog> m_writes;
    qsizetype m_usageMark = 0;
};

}  // namespace uitest
