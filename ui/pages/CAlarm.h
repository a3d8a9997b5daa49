#pragma once
// The alarm page: the UPS's audible alarm always on, always off, or on except during nightly
// quiet hours. The choice is kept in the Settings key and sent to the UPS on Apply and Defaults;
// nothing re-applies the quiet hours later as the clock passes them.

#include <array>
#include <cstdint>
#include <optional>

#include "ui/pages/CConfigure.h"

class CCheckBox;
class CQelCombo;
class CRadio;
class CStanTxt;

class CAlarm : public CConfigure {
    Q_OBJECT
public:
    enum Choice : std::uint32_t { AlarmOn = 0, AlarmOff = 1, AlarmQuietHours = 2 };

    struct Record {
        std::uint32_t startHour = 20;
        std::uint32_t endHour = 8;
        std::uint32_t choice = AlarmQuietHours;
        std::uint32_t quietHours = 1;  // in use with the quiet-hours choice only

        bool operator==(const Record&) const = default;
    };

    CAlarm(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    // Until the page could read its values, every poll tries again.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    bool HasChanges() override;
    bool DiffersFromDefaults() override;
    bool Apply() override;
    void RestoreDefaults() override;
    void Revert() override;

    const Record& Stored() const { return m_stored; }
    const Record& Edited() const { return m_edited; }
    CRadio* ChoiceButton(std::uint32_t choice) const { return m_choices.at(choice); }
    CCheckBox* QuietHoursBox() const { return m_quietHours; }
    CQelCombo* StartList() const { return m_startList; }
    CQelCombo* EndList() const { return m_endList; }
    CStanTxt* BetweenText() const { return m_between; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    void OnChoice(std::uint32_t choice);
    void OnQuietHoursBox();
    void OnHourList(CQelCombo* list, std::uint32_t* hour, std::uint8_t usageSetting);
    void ShowRecord(const Record& record);
    void EnableQuietHours(bool box, bool lists);
    // Reads the stored record and shows it; while another program holds the store, nothing
    // is known and nothing can be edited.
    void FillFromStore();
    // Queues the edited record for the store and sends it to the UPS; it becomes the stored one
    // once it is in the store.
    void StoreEdited();
    // nullopt while another program holds the store.
    static std::optional<Record> ReadRecord();
    void SendToUps(const Record& record);

    Record m_stored;
    Record m_edited;
    std::array<CRadio*, 3> m_choices{};
    CCheckBox* m_quietHours = nullptr;
    CQelCombo* m_startList = nullptr;
    CStanTxt* m_between = nullptr;
    CQelCombo* m_endList = nullptr;
};
