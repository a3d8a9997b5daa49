#pragma once
// The runtime page: when the computer is to be protected during a power failure, after a number
// of minutes on battery or when only a number of minutes of runtime remain. The choice is kept
// in the Settings key for the UPS service; the page itself never acts on it. While the system
// cannot hibernate, a link offers to switch hibernation on.

#include <cstdint>
#include <optional>

#include "ui/pages/CConfigure.h"

class CGenTxt;
class CHibernationDisabledDlg;
class CQelCombo;
class CRadio;

class CRuntime : public CConfigure {
    Q_OBJECT
public:
    enum Mode : std::uint32_t { AfterMinutesOnBattery = 0, AtMinutesRemaining = 1 };

    // The choice (mode and the two minute counts) and the bounds of the lists offered; every
    // field is a value of the same name in the Settings key.
    struct RuntimeSettings {
        std::uint32_t mode = AtMinutesRemaining;
        std::uint32_t onBattery = 5;
        std::uint32_t remaining = 5;
        std::uint32_t minOnBattery = 1;
        std::uint32_t maxOnBattery = 5;
        std::uint32_t minRemaining = 5;
        std::uint32_t maxRemaining = 8;
        std::uint32_t minLongRemaining = 5;
        std::uint32_t maxLongRemaining = 120;

        // The choice only: the bounds are the installation's and never edited.
        bool SameChoice(const RuntimeSettings& other) const {
            return mode == other.mode && onBattery == other.onBattery &&
                   remaining == other.remaining;
        }
        bool SameBounds(const RuntimeSettings& other) const {
            return minOnBattery == other.minOnBattery && maxOnBattery == other.maxOnBattery &&
                   minRemaining == other.minRemaining && maxRemaining == other.maxRemaining &&
                   minLongRemaining == other.minLongRemaining &&
                   maxLongRemaining == other.maxLongRemaining;
        }
    };

    CRuntime(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    bool HasChanges() override;
    bool DiffersFromDefaults() override;
    bool Apply() override;
    void RestoreDefaults() override;
    void Revert() override;

    // The lists are filled once per program run, at the first poll after start whose reads all
    // found the store free. A process that runs the program more than once (the tests do) starts
    // each run with this.
    static void ResetFirstFill();

    const RuntimeSettings& Stored() const { return m_stored; }
    const RuntimeSettings& Edited() const { return m_edited; }
    bool IsLongRuntimeUps() const { return m_longRuntime; }
    CRadio* OnBatteryButton() const { return m_onBatteryButton; }
    CRadio* RemainingButton() const { return m_remainingButton; }
    CQelCombo* OnBatteryList() const { return m_onBatteryList; }
    CQelCombo* RemainingList() const { return m_remainingList; }
    // nullptr when the user could not change settings as the page was made.
    CGenTxt* HibernationLink() const { return m_hibernationLink; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    void FirstFill();
    void OnListChange();
    void OnMode(Mode mode);
    // Makes both lists anew from the record's bounds.
    void FillLists(const RuntimeSettings& bounds);
    // Shows the record's choice, first remaking the lists when its bounds are not theirs.
    void ShowRecord(const RuntimeSettings& record);
    void DisableEditing();
    // nullopt while another program holds the store: nothing is known then.
    static std::optional<RuntimeSettings> ReadRecord();
    // Queues the choice for the store; the record becomes the stored copy once it is there.
    void WriteChoice(const RuntimeSettings& record);

    RuntimeSettings m_stored;
    RuntimeSettings m_edited;
    // The bounds the lists were made from: an item always stands for the minutes it shows.
    RuntimeSettings m_listBounds;
    bool m_longRuntime = false;
    CRadio* m_onBatteryButton = nullptr;
    CQelCombo* m_onBatteryList = nullptr;
    CRadio* m_remainingButton = nullptr;
    CQelCombo* m_remainingList = nullptr;
    CGenTxt* m_hibernationLink = nullptr;
    CHibernationDisabledDlg* m_hibernationDialog = nullptr;
};
