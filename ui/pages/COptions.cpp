/*
 * Keeps a stored and an edited copy of the option values and moves data between the registry, the
 * controls and these copies. FillFromStore loads both copies together, clicks and typing change
 * the edited one, and the buttons follow the differences. Apply checks the edits and queues them
 * as one write; they become the stored copy only when the write's callback reports success. Revert
 * copies the stored values back. While a busy store has left the values unknown, each UPS update
 * tries the fill again, and Apply and RestoreDefaults write nothing.
 */
#include "ui/pages/COptions.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <cstring>

#include "core/OsHelpers.h"
#include "core/RegistryKey.h"
#include "core/SettingsKeys.h"
#include "core/StatusWord.h"
#include "devgate/Devgate.h"
#include "maker/InstallFolder.h"
#include "maker/StatusReport.h"
#include "maker/UsageRecorder.h"
#include "platform/LocaleInfo.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ModalUi.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/SettingsWriter.h"
#include "ui/pages/CConfigure.h"

namespace {

// The report goes only to users in the United States with an advanced 120-volt UPS.
constexpr const char* kReportCountry = "US";
constexpr int kReportNominalVoltage = 120;
constexpr int kZipCodeLength = 5;
// The ZIP code is stored in a fixed 260-byte value, its text then zero bytes.
constexpr std::uint32_t kZipCodeBytes = 260;
// The status a report carries when the user withdraws consent.
constexpr int kStatusConsentWithdrawn = 98;
// On this system programs carry no ".exe" suffix.
constexpr const char* kTrayProgram = "qelsystray";
// An edit control's notification that its text changed.
constexpr int kEnChange = 0x0300;

// Usage records of the page.
constexpr std::uint8_t kUsageConsent = 55;
// The first four codes name the control a choice record is about; the codes after them say what
// was chosen.
constexpr std::uint8_t kUsageSounds = 56;
constexpr std::uint8_t kUsageZipCode = 57;
constexpr std::uint8_t kUsageTray = 77;
constexpr std::uint8_t kUsageNowChecked = 63;
constexpr std::uint8_t kUsageNowClear = 64;
constexpr std::uint8_t kUsageZipComplete = 58;
constexpr std::uint8_t kUsageZipEmpty = 59;
constexpr std::uint8_t kUsageZipPartial = 76;
// Apply and Cancel leave action records under this page code instead of choice records.
constexpr std::uint8_t kUsageOptionsPage = 13;
constexpr std::uint8_t kUsageApplied = 44;
constexpr std::uint8_t kUsageCancelled = 45;

// Writes the field only after a successful read, so a value that is missing leaves the caller's
// default in place.
bool ReadField(CRegistryKey& key, const char* name, std::int32_t* field) {
    std::int32_t value = 0;
    if (!key.ReadDword(name, &value)) return false;
    *field = value;
    return true;
}

// Values are read in their stored order; the first one missing leaves it and all later fields
// at their defaults.
void ReadInStoredOrder(CRegistryKey& settingsKey, CRegistryKey& potKey, COptions::Record* record,
                       QString* zipCode) {
    // This order is not that of the Field indexes: Sounds is read before Tray. If the tray value
    // is missing, for example, Consent and Sounds hold what was read, while Tray stays 1,
    // ReportsEnabled stays 0 and the ZIP code stays empty.
    COptions::Record& r = *record;
    if (!ReadField(settingsKey, settings::kApplicationDataCollection, &r[COptions::Consent]))
        return;
    if (!ReadField(settingsKey, settings::kNotificationSoundsEnabled, &r[COptions::Sounds])) return;
    if (!ReadField(settingsKey, settings::kEnableSystray, &r[COptions::Tray])) return;
    if (!ReadField(potKey, settings::kPotEnabled, &r[COptions::ReportsEnabled])) return;
    char zip[kZipCodeBytes] = {};
    std::uint32_t size = sizeof(zip);
    if (!potKey.ReadString(settings::kZipCode, zip, &size)) return;
    // The length is bounded by the buffer, so a value that fills all 260 bytes without a zero is
    // not read past its end.
    QString text = QString::fromUtf8(zip, static_cast<qsizetype>(strnlen(zip, sizeof(zip))));
    // A text shorter than five characters counts as no ZIP code: "1234" becomes an empty text.
    if (text.size() < kZipCodeLength) text.clear();
    *zipCode = text;
}

// Uses a generator of its own that lives just for this call. Each failure gives 0, which never
// equals 120, so the report options then stay hidden.
int ReadNominalVoltage() {
    CEventGenerator generator;
    double volts = 0.0;
    if (generator.InitUPS() != RESULT_OK) return 0;
    if (generator.GetDataItem(NominalVoltage, &volts) != RESULT_OK) return 0;
    // The cast drops the fraction: 120.6 becomes 120 and meets the report condition, 119.9 becomes
    // 119 and does not.
    return static_cast<int>(volts);
}

}  // namespace

COptions::COptions(QWidget* parent, PageHost& host) : CMainMenu(parent, host) {
    SetHelpTopic("ov_ra_117.html");
}

void COptions::OnInitialUpdate() {
    CMainMenu::OnInitialUpdate();
    // The order matters: FillFromStore writes into the controls, and its report condition needs
    // the nominal voltage.
    CreateControls();
    m_nominalVoltage = ReadNominalVoltage();
    FillFromStore();
}

// A store that another program holds is no store of defaults: nothing is shown or written from
// it until a poll at which every value can be read.
void COptions::FillFromStore() {
    const std::optional<StoredOptions> stored = ReadStored();
    // Once this is true it stays true, as OnUpsUpdate calls for another fill only while it is
    // false. Later polls therefore cannot overwrite the user's edits.
    m_valuesKnown = stored.has_value();
    const bool mayChange = MayChangeSettings() && m_valuesKnown;
    // The ZIP edit is enabled here for the moment only; ShowRecord below narrows it to the case of
    // a given consent.
    for (QWidget* control : std::initializer_list<QWidget*>{m_sounds, m_tray, m_zipEdit}) {
        control->setEnabled(mayChange);
    }
    // The record copies keep their previous contents here, and UpdateButtons turns the buttons off
    // because the values are unknown.
    if (!stored) {
        m_consent->setEnabled(false);
        UpdateButtons();
        return;
    }
    // Both copies are set before anything is shown, because ShowRecord ends in UpdateButtons,
    // which compares them. Equal copies mean that a fresh fill has no changes to apply.
    m_stored = m_edited = stored->record;
    m_storedZip = m_editedZip = m_appliedZip = stored->zip;
    ShowRecord(m_stored);
    ShowZipCode(m_storedZip);

    m_advanced = stored->advanced;
    const bool offered = ReportConditionHolds(m_advanced);
    m_zipEdit->setVisible(offered);
    m_zipLabel->setVisible(offered);
    m_explanation->setVisible(offered);
    m_consent->setVisible(offered);
    m_consent->setEnabled(offered && mayChange);
    // OnZipCodeChanged asks this box whether to leave a usage record, so it must not stay checked
    // where the report is not offered.
    if (!offered) m_consent->setChecked(false);
}

void COptions::CreateControls() {
    constexpr unsigned kBox = ctlstyle::Visible | ctlstyle::TabStop | ctlstyle::AutoCheck;
    constexpr unsigned kButton = ctlstyle::Visible | ctlstyle::TabStop;
    m_sounds = new CCheckBox;
    m_sounds->Create(LoadText(IDS_OPTIONS_SOUNDS), kBox, RectFromLTRB(255, 100, 770, 118), this,
                     ID_OPTIONS_SOUNDS);
    m_consent = new CCheckBox;
    m_consent->Create(LoadText(IDS_OPTIONS_DATA_COLLECTION), kBox, RectFromLTRB(255, 148, 770, 166),
                      this, ID_OPTIONS_CONSENT);
    m_tray = new CCheckBox;
    m_tray->Create(LoadText(IDS_OPTIONS_TRAY), kBox, RectFromLTRB(255, 124, 770, 142), this,
                   ID_OPTIONS_TRAY);
    m_explanation = new CStanTxt;
    m_explanation->Create(
        LoadText(IDS_OPTIONS_EXPLAIN_1) + QLatin1Char(' ') + LoadText(IDS_OPTIONS_EXPLAIN_2),
        ctlstyle::Visible, RectFromLTRB(255, 180, 770, 260), this);
    m_zipLabel = new CStanTxt;
    m_zipLabel->Create(LoadText(IDS_OPTIONS_ZIP_LABEL), ctlstyle::Visible,
                       RectFromLTRB(255, 270, 770, 295), this);

    m_zipEdit = new QLineEdit;
    m_zipEdit->setMaxLength(kZipCodeLength);
    // The pattern admits digits only but also a short or empty text, since the user must be able
    // to type one digit after another. The full length is checked in Apply. The edit owns the
    // validator as its parent.
    m_zipEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_zipEdit));
    PlaceControl(m_zipEdit, kButton, RectFromLTRB(255, 295, 380, 315), this, ID_OPTIONS_ZIP_CODE);
    // The signal is turned into a command with the edit's id, the one OnPageCommand matches to
    // OnZipCodeChanged. textChanged also fires for setText, which is why ShowZipCode blocks
    // signals.
    connect(m_zipEdit, &QLineEdit::textChanged, this,
            [this] { OnCommand(ID_OPTIONS_ZIP_CODE, kEnChange); });

    m_defaultsButton = new CXPButton;
    m_defaultsButton->Create(LoadText(IDS_BUTTON_DEFAULTS), kButton,
                             RectFromLTRB(400, 435, 650, 460), this, ID_DEFAULTS);
    m_applyButton = new CXPButton;
    m_applyButton->Create(LoadText(IDS_BUTTON_APPLY), kButton, RectFromLTRB(660, 435, 730, 460),
                          this, ID_APPLY);
    m_cancelButton = new CXPButton;
    m_cancelButton->Create(LoadText(IDS_BUTTON_CANCEL), kButton, RectFromLTRB(740, 435, 810, 460),
                           this, ID_CANCEL);
    m_notSaved = CConfigure::CreateNotSavedNote(this);
}

void COptions::OnActivateView() {
    CMainMenu::OnActivateView();
    ShowPageLook({LoadText(IDS_MENU_OPTIONS), IDB_TITLE_OPTIONS, PageMenu::Options});
}

void COptions::OnUpsUpdate(CEvents& events, CUPSData* snapshot, CEventGenerator& generator,
                           std::uint32_t statusWord) {
    // A poll can come before the controls exist; the page then has nothing to show or hide and
    // passes the update on.
    if (m_zipEdit) {
        if (!m_valuesKnown) FillFromStore();
        // The live status replaces the registry's answer from the fill, so the ZIP code's
        // visibility follows the UPS at each poll.
        m_advanced = statusWord & StatusAdvancedUps;
        const bool offered = ReportConditionHolds(m_advanced);
        m_zipEdit->setVisible(offered);
        m_zipLabel->setVisible(offered);
    }
    CMainMenu::OnUpsUpdate(events, snapshot, generator, statusWord);
}

bool COptions::OnPageCommand(int id, int) {
    // The shared button handling gets the id first; only an id it does not take is tried against
    // the page's own controls.
    if (CConfigure::OnButtonCommand(*this, id)) return true;
    switch (id) {
        case ID_OPTIONS_CONSENT:
            OnConsentClicked();
            return true;
        case ID_OPTIONS_SOUNDS:
            OnSoundsClicked();
            return true;
        case ID_OPTIONS_TRAY:
            OnTrayClicked();
            return true;
        case ID_OPTIONS_ZIP_CODE:
            OnZipCodeChanged();
            return true;
        default:
            return false;
    }
}

void COptions::resizeEvent(QResizeEvent* event) {
    CMainMenu::resizeEvent(event);
    // The buttons and the note are placed again from the new size, while the other controls keep
    // the rectangles given in CreateControls.
    CConfigure::PlaceButtons(m_defaultsButton, m_applyButton, m_cancelButton, event->size());
    CConfigure::PlaceNotSavedNote(m_notSaved, event->size());
}

std::optional<COptions::StoredOptions> COptions::ReadStored() {
    StoredOptions stored;
    CRegistryKey settingsKey(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    CRegistryKey potKey(settings::kPotKey, HKEY_LOCAL_MACHINE, false);
    ReadInStoredOrder(settingsKey, potKey, &stored.record, &stored.zip);
    const std::optional<bool> advanced = AdvancedUpsInRegistry();
    // Asked only after the reads, since a failed read alone does not tell a missing value from a
    // busy store. A missing value keeps its default and still gives a result; a busy store at any
    // of the reads discards everything, so that defaults are never taken for stored values.
    if (settingsKey.MetBusyStore() || potKey.MetBusyStore() || !advanced) return std::nullopt;
    stored.advanced = *advanced;
    return stored;
}

// One write, in the stored order; the ZIP code is the text and its terminating zero.
std::vector<StoreWriter::Change> COptions::StoreChanges(const Record& record, const QString& zip) {
    using platform::RegValue;
    const auto dword = [](std::int32_t field) {
        return RegValue::Dword(static_cast<std::uint32_t>(field));
    };
    // Fields are picked by name, since the stored order puts Sounds before Tray. The unused field
    // is not written. The ZIP code is cut to 259 bytes, which leaves room for the zero within the
    // 260.
    return {
        {settings::kSettingsKey, settings::kApplicationDataCollection, dword(record[Consent])},
        {settings::kSettingsKey, settings::kNotificationSoundsEnabled, dword(record[Sounds])},
        {settings::kSettingsKey, settings::kEnableSystray, dword(record[Tray])},
        {settings::kPotKey, settings::kPotEnabled, dword(record[ReportsEnabled])},
        {settings::kPotKey, settings::kZipCode,
         RegValue::Sz(zip.toUtf8().left(kZipCodeBytes - 1).toStdString())},
    };
}

// The tray program is started as a program from its folder, never opened as a document.
void COptions::StartTrayProgram() const {
    const std::optional<std::string> folder = InstallFolder();
    // Without a known install folder nothing is started, and the caller is not told.
    if (!folder) return;
    ShellExecuteRequest request;
    request.verb = "Open";
    request.file = *folder + "/" + kTrayProgram;
    request.directory = *folder;
    request.programOnly = true;
    LaunchFromWindowsDir(request);
}

// All three parts must hold: an advanced UPS, a nominal voltage of exactly 120 and the country US.
// The flag is a parameter because it comes from the registry or from the poll, while the voltage
// was read once.
bool COptions::ReportConditionHolds(bool advanced) const {
    return advanced && m_nominalVoltage == kReportNominalVoltage &&
           platform::LocaleInfo::CountryIso() == kReportCountry;
}

std::optional<bool> COptions::AdvancedUpsInRegistry() {
    CRegistryKey settingsKey(settings::kSettingsKey, HKEY_LOCAL_MACHINE, false);
    std::uint32_t advanced = 0;
    // Only the value 1 means advanced; a missing value or another number gives false, unless the
    // store was busy, which gives no answer at all.
    const bool set = settingsKey.ReadDword(settings::kAdvancedUPS, &advanced) && advanced == 1;
    if (settingsKey.MetBusyStore()) return std::nullopt;
    return set;
}

// Shows the given record without making it the edited one. The closing UpdateButtons compares
// m_edited with m_stored, so a caller that sets either of them afterwards must update the buttons
// again, as Revert does.
void COptions::ShowRecord(const Record& record) {
    m_consent->setChecked(record[Consent] != 0);
    m_sounds->setChecked(record[Sounds] != 0);
    m_tray->setChecked(record[Tray] != 0);
    // A ZIP code can be typed only with consent given. Where settings may not be changed, the edit
    // is left as it is.
    if (MayChangeSettings()) m_zipEdit->setEnabled(record[Consent] != 0);
    UpdateButtons();
}

// The page's own fills of the edit are no typing: they leave no usage record.
void COptions::ShowZipCode(const QString& zip) {
    const QSignalBlocker quiet(m_zipEdit);
    m_zipEdit->setText(zip);
}

void COptions::UpdateButtons() {
    // The buttons are made last but for the note; before that there is nothing to update.
    if (!m_defaultsButton) return;
    const bool mayChange = MayChangeSettings() && m_valuesKnown;
    // HasChanges counts only when changes are allowed and the values are known, so Apply and
    // Cancel cannot be offered for a page that was never filled.
    const bool hasChanges = mayChange && HasChanges();
    CConfigure::EnableButtons(m_defaultsButton, m_applyButton, m_cancelButton, mayChange,
                              mayChange && DiffersFromDefaults(), hasChanges);
    // The note speaks of edits the page still holds.
    if (!hasChanges) m_notSaved->hide();
}

// Field 1 is carried along but never compared: nothing uses it.
bool COptions::HasChanges() {
    for (const Field f : {Consent, Tray, Sounds, ReportsEnabled}) {
        if (m_edited[f] != m_stored[f]) return true;
    }
    return m_editedZip != m_storedZip;
}

// A ZIP code being typed also counts, so that Defaults can take it back.
bool COptions::DiffersFromDefaults() const {
    for (const Field f : {Consent, Tray, Sounds, ReportsEnabled}) {
        // The defaults are compared with the stored values, not the edited ones. If the store
        // holds the defaults and the user clears Sounds, HasChanges turns true but this stays
        // false until the change is applied.
        if (kDefaults[f] != m_stored[f]) return true;
    }
    return m_editedZip != m_storedZip;
}

bool COptions::Apply() {
    // Reports success although nothing is queued: a page that was never filled has no edits that
    // could be refused.
    if (!m_valuesKnown) return true;
    // A store another program holds now gives the last answer on the UPS.
    m_advanced = AdvancedUpsInRegistry().value_or(m_advanced);
    // The stored ZIP code is written back unless the report is offered, consent is given and the
    // edited code is complete.
    QString zipToStore = m_storedZip;
    if (ReportConditionHolds(m_advanced)) {
        // ReportsEnabled has no control of its own; it is derived from the consent here, and only
        // where the report is offered.
        m_edited[ReportsEnabled] = m_edited[Consent] ? 1 : 0;
        if (m_edited[Consent]) {
            if (m_editedZip.isEmpty()) m_edited[ReportsEnabled] = 0;
            if (m_editedZip.size() >= kZipCodeLength) {
                zipToStore = m_editedZip;
                m_edited[ReportsEnabled] = 1;
            } else {
                // With consent given, "1234" ends here: the user sees the message, the focus goes
                // back to the edit, and the false result means that no report was sent and no
                // write queued.
                ModalUi::Get().MessageBox(this, LoadText(IDS_OPTIONS_ZIP_INVALID), MbButtons::Ok,
                                          MbIcon::None);
                m_zipEdit->setFocus();
                m_zipEdit->setSelection(0, static_cast<int>(m_storedZip.size()));
                return false;
            }
        }
    }

    // Sent while the store still holds the consent, which the report needs.
    if (m_stored[Consent] == 1 && m_edited[Consent] == 0) {
        StatusReport report(settings::kPotKey);
        report.SendStatusReport(kStatusConsentWithdrawn);
    }
    // The page keeps its edits until the values are in the store, and keeps them with the note
    // when they could not be written; only values written start the tray program.
    const Record applied = m_edited;
    // The values are copied because the user can go on editing while the write is under way; the
    // callback must take over what was written, not what the page holds by then.
    const QString appliedZip = m_editedZip;
    CConfigure::QueueStoreWrite(App().Writer(), m_notSaved, StoreChanges(applied, zipToStore),
                                [this, applied, appliedZip](bool made) {
                                    if (made) {
                                        // Compared before m_stored is overwritten below, as the
                                        // old value tells whether the tray was just switched on: 0
                                        // to 1 starts the program, 1 to 1 does not.
                                        if (applied[Tray] != 0 && applied[Tray] != m_stored[Tray])
                                            StartTrayProgram();
                                        // m_edited is left alone, so an edit made during the write
                                        // still counts as a change against the new stored copy.
                                        m_stored = applied;
                                        m_storedZip = m_appliedZip = appliedZip;
                                    }
                                    // Runs after a failed write too: the edits then still differ
                                    // from the stored copy, so Apply stays available and the note
                                    // is not hidden.
                                    UpdateButtons();
                                });
    // Recorded for each Apply that gets as far as queuing its values, whatever the write's
    // outcome.
    App().Usage().RecordAction(kUsageOptionsPage, kUsageApplied);
    return true;
}

void COptions::OnApplyButton() { Apply(); }

void COptions::Revert() {
    // The ZIP code is set with signals blocked, so OnZipCodeChanged does not run and m_editedZip
    // has to be restored by hand below.
    ShowZipCode(m_storedZip);
    ShowRecord(m_stored);
    m_edited = m_stored;
    m_editedZip = m_storedZip;
    // Needed although ShowRecord has updated the buttons: at that time m_edited still held the
    // user's changes.
    UpdateButtons();
    App().Usage().RecordAction(kUsageOptionsPage, kUsageCancelled);
}

// Restoring the defaults withdraws a stored consent, and so sends the withdrawal report too.
void COptions::RestoreDefaults() {
    if (!m_valuesKnown) return;
    // Only the edited copy takes the defaults here. m_stored must keep the old values until the
    // write succeeds, since Apply compares against it to detect a withdrawn consent.
    m_edited = kDefaults;
    // The defaults include no ZIP code, so the one last read or written is kept and only unapplied
    // typing is undone. As the default consent is 0, Apply cannot refuse the code.
    m_editedZip = m_appliedZip;
    ShowZipCode(m_editedZip);
    ShowRecord(kDefaults);
    m_storedZip = m_editedZip;
    OnApplyButton();
    UpdateButtons();
}

void COptions::OnConsentClicked() {
    const bool checked = m_consent->isChecked();
    m_edited[Consent] = checked ? 1 : 0;
    // The text is taken over along with the consent, so that Apply judges the code the edit shows
    // at this moment.
    m_editedZip = m_zipEdit->text();
    m_zipEdit->setEnabled(checked);
    // Only giving consent leaves a record, unlike the other two boxes, which record both
    // directions.
    if (checked) App().Usage().RecordChoice(kUsageConsent, kUsageNowChecked);
    UpdateButtons();
}

void COptions::OnSoundsClicked() {
    // The box has already changed when the command arrives, so its state is the new choice. The
    // edit is only held here; Apply writes it.
    const bool checked = m_sounds->isChecked();
    m_edited[Sounds] = checked ? 1 : 0;
    UpdateButtons();
    App().Usage().RecordChoice(kUsageSounds, checked ? kUsageNowChecked : kUsageNowClear);
}

void COptions::OnTrayClicked() {
    const bool checked = m_tray->isChecked();
    // Switching the tray on does not start the program yet; that waits until the value has been
    // written.
    m_edited[Tray] = checked ? 1 : 0;
    UpdateButtons();
    App().Usage().RecordChoice(kUsageTray, checked ? kUsageNowChecked : kUsageNowClear);
}

void COptions::OnZipCodeChanged() {
    m_editedZip = m_zipEdit->text();
    if (m_consent->isChecked()) {
        // Typing 12345 digit by digit leaves four partial records and then one complete record;
        // clearing the edit leaves an empty one. Without consent the text is still taken over, but
        // nothing is recorded.
        const std::uint8_t kind = m_editedZip.size() == kZipCodeLength ? kUsageZipComplete
                                  : m_editedZip.isEmpty()              ? kUsageZipEmpty
                                                                       : kUsageZipPartial;
        App().Usage().RecordChoice(kUsageZipCode, kind);
    }
    UpdateButtons();
}
