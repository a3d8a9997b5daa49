/*
 * Runs the button row and the not-saved note that the settings pages share. A button's command
 * reaches OnButtonCommand, which calls the page's own Apply, Revert or RestoreDefaults. The page
 * passes its changes to WriteSettings, and the writer's answer sets the note, lets the page update
 * its stored copy and then refreshes the buttons. The static functions hold the same rules for a
 * page that is not derived from this class.
 */
#include "ui/pages/CConfigure.h"

#include <QResizeEvent>

#include "core/OsHelpers.h"
#include "maker/UsageRecorder.h"
#include "ui/base/CommandIds.h"
#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/SettingsWriter.h"

namespace {

// Above Apply and Cancel, at the page's right, where no page has controls of its own.
constexpr QColor kNotSavedRed{192, 0, 0};
QRect NotSavedRect(const QSize& client) {
    return RectFromLTRB(client.width() - 400, client.height() - 120, client.width() - 20,
                        client.height() - 100);
}

}  // namespace

void CConfigure::OnInitialUpdate() {
    CVelunderView::OnInitialUpdate();
    constexpr unsigned kStyle = ctlstyle::Visible | ctlstyle::TabStop;
    m_defaults = new CXPButton;
    m_defaults->Create(LoadText(IDS_BUTTON_DEFAULTS), kStyle, RectFromLTRB(530, 420, 650, 460),
                       this, ID_DEFAULTS);
    m_apply = new CXPButton;
    m_apply->Create(LoadText(IDS_BUTTON_APPLY), kStyle, RectFromLTRB(660, 435, 730, 460), this,
                    ID_APPLY);
    m_cancel = new CXPButton;
    m_cancel->Create(LoadText(IDS_BUTTON_CANCEL), kStyle, RectFromLTRB(740, 435, 810, 460), this,
                     ID_CANCEL);
    // Must exist before UpdateButtons runs, which hides it without a null check.
    m_notSaved = CreateNotSavedNote(this);
    CreateFooterControls();
    UpdateButtons();
}

void CConfigure::OnActivateView() {
    SetPageTitle(QString());
    CVelunderView::OnActivateView();
}

bool CConfigure::Apply() { return true; }

// Goes through the virtual Apply, so a page that overrides only Apply gets a working button. The
// result is not used.
void CConfigure::OnApplyButton() { Apply(); }

void CConfigure::RecordButtonUsage(std::uint8_t screen, ButtonUsage button) {
    App().Usage().RecordAction(screen, static_cast<std::uint8_t>(button));
}

bool CConfigure::DiffersFromDefaults() { return false; }

void CConfigure::UpdateButtons() {
    // Before OnInitialUpdate there are no buttons to update; the call at its end catches up.
    if (!m_defaults) return;
    const bool mayChange = MayChangeSettings() && m_valuesKnown;
    const bool hasChanges = mayChange && HasChanges();
    // The copies are compared only when the user may act on the answer.
    EnableButtons(m_defaults, m_apply, m_cancel, mayChange, mayChange && DiffersFromDefaults(),
                  hasChanges);
    // The note speaks of edits the page still holds.
    if (!hasChanges) m_notSaved->hide();
}

void CConfigure::SetValuesKnown(bool known) {
    m_valuesKnown = known;
    UpdateButtons();
}

void CConfigure::WriteSettings(std::vector<StoreWriter::Change> changes,
                               std::function<void()> written) {
    // With values that were never read, the page's copies are not those of the store, and writing
    // them would replace settings the user has not seen.
    if (!m_valuesKnown) return;
    QueueStoreWrite(App().Writer(), m_notSaved, std::move(changes),
                    [this, written = std::move(written)](bool made) {
                        // The page's callback comes first because it updates the stored copy;
                        // UpdateButtons then finds both copies equal and disables Apply and
                        // Cancel, unless the user has edited further in the meantime.
                        if (made) written();
                        UpdateButtons();
                    });
}

void CConfigure::QueueStoreWrite(SettingsWriter& writer, CStanTxt* note,
                                 std::vector<StoreWriter::Change> changes,
                                 std::function<void(bool made)> answered) {
    writer.Write(platform::RegHive::LocalMachine, std::move(changes), note,
                 [note, answered = std::move(answered)](bool made) {
                     // Set before answered runs, so that UpdateButtons has the last word: if the
                     // user cancelled the edits while the write was pending, a failure shows the
                     // note here and UpdateButtons hides it again.
                     note->setVisible(!made);
                     // Over the page's own texts, whose rectangles reach down to it.
                     note->raise();
                     answered(made);
                 });
}

CStanTxt* CConfigure::CreateNotSavedNote(QWidget* page) {
    auto* note = new CStanTxt;
    // Created without the Visible style, so it stays hidden until a write fails.
    note->Create(LoadText(IDS_SETTINGS_NOT_SAVED), ctlstyle::Right, NotSavedRect(page->size()),
                 page);
    note->SetTextColor(kNotSavedRed);
    return note;
}

void CConfigure::PlaceNotSavedNote(CStanTxt* note, const QSize& client) {
    if (note) note->setGeometry(NotSavedRect(client));
}

void CConfigure::EnableButtons(QWidget* defaults, QWidget* apply, QWidget* cancel, bool mayChange,
                               bool differsFromDefaults, bool hasChanges) {
    defaults->setEnabled(mayChange && differsFromDefaults);
    apply->setEnabled(mayChange && hasChanges);
    cancel->setEnabled(mayChange && hasChanges);
}

// A derived page handles its own controls first and passes the rest here; false means that the
// command was none of the three buttons.
bool CConfigure::OnPageCommand(int id, int) { return OnButtonCommand(*this, id); }

bool CConfigure::OnButtonCommand(CVelunderView& page, int id) {
    switch (id) {
        case ID_APPLY:
            page.OnApplyButton();
            return true;
        case ID_CANCEL:
            page.Revert();
            return true;
        case ID_DEFAULTS:
            page.RestoreDefaults();
            return true;
        default:
            return false;
    }
}

// May run before OnInitialUpdate has made the controls, which is why both placing functions accept
// null pointers.
void CConfigure::resizeEvent(QResizeEvent* event) {
    CVelunderView::resizeEvent(event);
    PlaceButtons(m_defaults, m_apply, m_cancel, event->size());
    PlaceNotSavedNote(m_notSaved, event->size());
}

void CConfigure::PlaceButtons(QWidget* defaults, QWidget* apply, QWidget* cancel,
                              const QSize& client) {
    // The three buttons are made together, so testing one is enough. An empty size would put them
    // at negative coordinates.
    if (!defaults || client.isEmpty()) return;
    const int cx = client.width();
    const int cy = client.height();
    // On a page of 800 by 600 Defaults spans 440 to 560, Apply 570 to 670 and Cancel 680 to 780,
    // all from 505 to 530. The note ends at 500, just above them, so a change of these offsets
    // must keep NotSavedRect in step.
    defaults->setGeometry(RectFromLTRB(cx - 360, cy - 95, cx - 240, cy - 70));
    apply->setGeometry(RectFromLTRB(cx - 230, cy - 95, cx - 130, cy - 70));
    cancel->setGeometry(RectFromLTRB(cx - 120, cy - 95, cx - 20, cy - 70));
}
