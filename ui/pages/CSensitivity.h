#pragma once
// The sensitivity page: how sensitive the UPS is to the quality of the utility power, as one of
// three levels the UPS itself holds. Nothing is stored in the registry: the page reads the level
// from the UPS and writes it back.

#include <array>

#include "ui/pages/CConfigure.h"

class CRadio;
class CStanTxt;

class CSensitivity : public CConfigure {
    Q_OBJECT
public:
    static constexpr int kLevelCount = 3;
    static constexpr int kDefaultLevel = 1;

    CSensitivity(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    // Reads the level when the UPS is first seen and whenever communication is established
    // again; an unsaved choice of the user survives the latter.
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    bool HasChanges() override;
    bool Apply() override;
    void OnApplyButton() override;
    void RestoreDefaults() override;
    void Revert() override;
    bool DiffersFromDefaults() override;

    CRadio* LevelButton(int level) const { return m_levelButtons.at(level); }
    CStanTxt* IntroText() const { return m_intro; }
    int StoredLevel() const { return m_stored; }
    int EditedLevel() const { return m_edited; }

protected:
    bool OnPageCommand(int id, int code) override;

private:
    void ReadLevel();
    void WriteLevel(int level);
    // Checks that level's button alone; a value that is no level changes nothing.
    void ShowLevel(int level);
    void ChooseLevel(int level);

    CStanTxt* m_intro = nullptr;
    std::array<CRadio*, kLevelCount> m_levelButtons{};
    // Before the UPS is seen both copies hold the default, so no edit is pending.
    int m_stored = kDefaultLevel;
    int m_edited = kDefaultLevel;
    // One page object lives for the whole run, so this is the program's first fill.
    bool m_firstFill = true;
};
