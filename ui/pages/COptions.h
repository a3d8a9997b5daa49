#pragma once
// The options page: notification sounds, the tray program and, for users in the United States
// with an advanced 120-volt UPS, consent to data collection with a five-digit ZIP code.
// Withdrawing a stored consent sends one last status report. The page has its own Defaults,
// Apply and Cancel buttons that follow the settings pages' rule, and like them fills only once
// the settings store answers and writes off the window's thread.

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/StoreWriter.h"
#include "ui/framework/CMainMenu.h"

class CCheckBox;
class CStanTxt;
class CXPButton;
class QLineEdit;

class COptions : public CMainMenu {
    Q_OBJECT
public:
    // The five fields of an option record, in their stored order.
    enum Field { Consent, Unused, Tray, Sounds, ReportsEnabled, kFieldCount };
    using Record = std::array<std::int32_t, kFieldCount>;
    static constexpr Record kDefaults = {0, 1, 1, 1, 0};

    COptions(QWidget* parent, PageHost& host);

    void OnInitialUpdate() override;
    void OnActivateView() override;
    void OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                     std::uint32_t statusWord) override;
    bool HasChanges() override;
    // Checks the ZIP code, sends the withdrawal report and queues the values for the store; once
    // they are in, they become the stored copy and the tray program starts when it was just
    // switched on. False (nothing queued) for a ZIP code that is not five digits while consent
    // is given.
    bool Apply() override;
    void OnApplyButton() override;
    // The defaults are applied at once, not only shown.
    void RestoreDefaults() override;
    void Revert() override;

    bool DiffersFromDefaults() const;
    // As the settings pages: everything off while the stored values are not known yet.
    void UpdateButtons();
    // False until the page has read its values: a store another program held gave no answer.
    bool ValuesKnown() const { return m_valuesKnown; }

    const Record& Stored() const { return m_stored; }
    const Record& Edited() const { return m_edited; }
    const QString& StoredZipCode() const { return m_storedZip; }

    CCheckBox* SoundsBox() const { return m_sounds; }
    CCheckBox* ConsentBox() const { return m_consent; }
    CCheckBox* TrayBox() const { return m_tray; }
    CStanTxt* Explanation() const { return m_explanation; }
    CStanTxt* ZipLabel() const { return m_zipLabel; }
    QLineEdit* ZipEdit() const { return m_zipEdit; }
    CXPButton* DefaultsButton() const { return m_defaultsButton; }
    CXPButton* ApplyButton() const { return m_applyButton; }
    CXPButton* CancelButton() const { return m_cancelButton; }
    CStanTxt* NotSavedNote() const { return m_notSaved; }

protected:
    bool OnPageCommand(int id, int code) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the store holds for the page.
    struct StoredOptions {
        Record record = kDefaults;
        QString zip;
        bool advanced = false;
    };

    void CreateControls();
    // Shows the stored values when the store answers every read; otherwise leaves the controls
    // off, for a later poll to try again.
    void FillFromStore();
    // nullopt while another program holds the store.
    static std::optional<StoredOptions> ReadStored();
    static std::vector<StoreWriter::Change> StoreChanges(const Record& record, const QString& zip);
    void StartTrayProgram() const;
    void ShowRecord(const Record& record);
    void ShowZipCode(const QString& zip);
    // The report condition with the UPS counted as advanced when advanced is true.
    bool ReportConditionHolds(bool advanced) const;
    // nullopt while another program holds the store.
    static std::optional<bool> AdvancedUpsInRegistry();

    void OnConsentClicked();
    void OnSoundsClicked();
    void OnTrayClicked();
    void OnZipCodeChanged();

    Record m_stored = kDefaults;
    Record m_edited = kDefaults;
    QString m_editedZip;
    QString m_storedZip;
    QString m_appliedZip;
    // Read from the UPS once, when the controls are made; 0 when it cannot be read.
    int m_nominalVoltage = 0;
    // The last answer on whether the UPS is advanced: the store's, or the poll's.
    bool m_advanced = false;
    bool m_valuesKnown = false;

    CCheckBox* m_sounds = nullptr;
    CCheckBox* m_consent = nullptr;
    CCheckBox* m_tray = nullptr;
    CStanTxt* m_explanation = nullptr;
    CStanTxt* m_zipLabel = nullptr;
    QLineEdit* m_zipEdit = nullptr;
    CXPButton* m_defaultsButton = nullptr;
    CXPButton* m_applyButton = nullptr;
    CXPButton* m_cancelButton = nullptr;
    CStanTxt* m_notSaved = nullptr;
};
