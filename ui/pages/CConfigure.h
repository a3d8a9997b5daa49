#pragma once
// Base of the settings pages (alarm, runtime, sensitivity, voltage, outlets): the Defaults, Apply
// and Cancel buttons and the rule that enables them. A settings page keeps a stored copy of its
// values (what the registry or the UPS holds), an edited copy (what its controls show) and, where
// it has defaults, a default copy; the page operations work on these copies. A page whose
// values come from the settings store writes them off the window's thread: the stored copy
// takes the values applied once they were written, and a short note tells the user when they
// could not be.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/StoreWriter.h"
#include "ui/framework/CVelunderView.h"

class CStanTxt;
class CXPButton;
class SettingsWriter;

class CConfigure : public CVelunderView {
    Q_OBJECT
public:
    // The common controls, the three buttons, then the footer.
    void OnInitialUpdate() override;
    // Clears the page title; the page then sets its own.
    void OnActivateView() override;
    // Writes nothing by itself; a page writes its edited copy and makes it the stored copy.
    bool Apply() override;
    // The Apply button does what Apply does.
    void OnApplyButton() override;
    // True when the default copy differs from the stored copy.
    virtual bool DiffersFromDefaults();
    // Without the right to change settings, or while the page's values are not known yet,
    // every button is disabled; otherwise Defaults follows DiffersFromDefaults and Apply and
    // Cancel follow HasChanges. Called after every change of either copy.
    void UpdateButtons();
    // False until the page has read its values: a store another program held gave no answer.
    bool ValuesKnown() const { return m_valuesKnown; }

    CXPButton* DefaultsButton() const { return m_defaults; }
    CXPButton* ApplyButton() const { return m_apply; }
    CXPButton* CancelButton() const { return m_cancel; }
    // Shown while the last changes could not be written and the page still holds them.
    CStanTxt* NotSavedNote() const { return m_notSaved; }

    // The buttons keep to the bottom right corner of the page, whatever its size; the options
    // page places its own three buttons by the same rule.
    static void PlaceButtons(QWidget* defaults, QWidget* apply, QWidget* cancel,
                             const QSize& client);
    // The three buttons' commands on a page: true when id was one of them. The options page
    // shares them.
    static bool OnButtonCommand(CVelunderView& page, int id);
    // The rule of UpdateButtons for any three such buttons, which the options page shares.
    static void EnableButtons(QWidget* defaults, QWidget* apply, QWidget* cancel, bool mayChange,
                              bool differsFromDefaults, bool hasChanges);
    // The note that changes were not saved, hidden, and its place on a page of that size; the
    // options page has one too.
    static CStanTxt* CreateNotSavedNote(QWidget* page);
    static void PlaceNotSavedNote(CStanTxt* note, const QSize& client);
    // Queues the changes for the machine store as one write. answered runs on the window's
    // thread once the writer answered, unless the note's page has gone, after the note was
    // shown when the changes could not be made or hidden when they were; the options page
    // shares it.
    static void QueueStoreWrite(SettingsWriter& writer, CStanTxt* note,
                                std::vector<StoreWriter::Change> changes,
                                std::function<void(bool made)> answered);

protected:
    CConfigure(QWidget* parent, PageHost& host) : CVelunderView(parent, host) {}

    // The usage record each of the three buttons leaves: an action on the page's screen.
    enum class ButtonUsage : std::uint8_t { Apply = 44, Cancel = 45, Defaults = 46 };
    void RecordButtonUsage(std::uint8_t screen, ButtonUsage button);

    void SetValuesKnown(bool known);
    // Queues the changes for the machine store as one write, unless the page's values are not
    // known. written runs on the window's thread once they are in the store; when they could
    // not be made the note is shown instead, and the page keeps its edits.
    void WriteSettings(std::vector<StoreWriter::Change> changes, std::function<void()> written);

    bool OnPageCommand(int id, int code) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CXPButton* m_defaults = nullptr;
    CXPButton* m_apply = nullptr;
    CXPButton* m_cancel = nullptr;
    CStanTxt* m_notSaved = nullptr;
    bool m_valuesKnown = true;
};
