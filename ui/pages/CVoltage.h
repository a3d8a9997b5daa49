#pragma once
// The voltage page: the input voltages at which the UPS switches to battery, each chosen within
// the range the UPS reports for it. Everything lives in the UPS; the page has no defaults, so its
// Defaults button stays hidden.

#include <cstdint>

#include "ui/pages/CConfigure.h"

class CQelCombo;
class CStanTxt;

class CVoltage : public CConfigure {
    Q_OBJECT
public:
    // The two transfer voltages and their ranges, in volts.
    struct Voltages {
        bool operator==(const Voltages&) const = default;

        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t firstMax = 0;
        std::int32_t firstMin = 0;
        std::int32_t secondMax = 0;
        std::int32_t secondMin = 0;
    };

    CVoltage(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    // Fills the lists when the UPS is first seen; a later communication-established event
    // re-reads the stored copy and keeps the user's edit, making the lists afresh when the UPS
    // reports other ranges.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    bool HasChanges() override;
    bool Apply() override;
    void OnApplyButton() override;
    void Revert() override;

    CQelCombo* FirstList() const { return m_firstList; }
    CQelCombo* SecondList() const { return m_secondList; }
    CStanTxt* IntroText() const { return m_intro; }
    const Voltages& Stored() const { return m_stored; }
    const Voltages& Edited() const { return m_edited; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    // All six values or none: a read that fails keeps the stored copy as it was (false).
    bool ReadStored();
    void FollowNewRanges();
    void SelectVoltages(const Voltages& voltages);
    void FollowRights(std::uint32_t statusWord);
    void ShowIntro(const CUPSData* snapshot);
    void ChooseFirst();
    void ChooseSecond();

    CQelCombo* m_firstList = nullptr;
    CQelCombo* m_secondList = nullptr;
    CStanTxt* m_intro = nullptr;
    Voltages m_stored;
    Voltages m_edited;
    // One page object lives for the whole run, so these are the program's own.
    bool m_firstFill = true;
    // Set once the lists hold the items of ranges read from the UPS.
    bool m_listsFilled = false;
    std::uint32_t m_lastStatusWord = 0;
};
