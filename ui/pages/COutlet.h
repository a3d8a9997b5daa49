#pragma once
// The outlet page: up to three outlet settings the UPS holds, each a number from 0 to 10. One
// list chooses which of the settings the UPS supports is shown, a second shows and changes its
// number. Nothing is stored in the registry.

#include <array>
#include <cstdint>

#include "ui/pages/CConfigure.h"

class CQelCombo;

class COutlet : public CConfigure {
    Q_OBJECT
public:
    static constexpr int kSettingCount = 3;
    static constexpr std::int32_t kDefaultNumber = 5;
    static constexpr std::int32_t kHighestNumber = 10;

    // The three settings' numbers and whether the UPS supports each.
    struct Outlets {
        std::array<std::int32_t, kSettingCount> number{kDefaultNumber, kDefaultNumber,
                                                       kDefaultNumber};
        std::array<bool, kSettingCount> supported{};
    };

    COutlet(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    // Reads the settings when the UPS is first seen and at every communication-established
    // event; the latter keeps the user's unsaved numbers.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    bool HasChanges() override;
    bool Apply() override;
    void OnApplyButton() override;
    void RestoreDefaults() override;
    void Revert() override;
    bool DiffersFromDefaults() override;

    CQelCombo* Selector() const { return m_selector; }
    CQelCombo* NumberList() const { return m_numberList; }
    const Outlets& Stored() const { return m_stored; }
    const Outlets& Edited() const { return m_edited; }

protected:
    bool OnPageCommand(int id, int code) override;
    void OnDraw(QPainter& painter) override;

private:
    void ReadStored();
    void WriteNumbers();
    void FillSelector();
    // The setting (0 to 2) the selector's item stands for; the last one without a selection.
    int ChosenSetting() const;
    // The chosen setting's edited number in the number list, while the selector has a selection.
    void ShowChosenNumber();
    void ChooseSetting();
    void ChooseNumber();

    CQelCombo* m_selector = nullptr;
    CQelCombo* m_numberList = nullptr;
    Outlets m_stored;
    Outlets m_edited;
    // One page object lives for the whole run, so this is the program's first fill.
    bool m_firstFill = true;
};
