/*
 * Builds the controls at the foot of a page and changes their texts, pictures and visibility on
 * request. Create must run before any setter, because the setters go straight through pointers
 * that are null until then. The two picture setters remember the id they last loaded, so asking
 * for the same picture at each poll loads nothing. RuntimeText stands apart from the class and
 * turns seconds into the words for the runtime value.
 */
#include "ui/framework/PowerFooter.h"

#include "ui/base/ResourceIds.h"
#include "ui/base/ResourceLibrary.h"
#include "ui/controls/CPanelTxt.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/controls/ControlStyle.h"
#include "ui/controls/Rect.h"
#include "ui/framework/CPicture.h"
#include "ui/framework/TextFormat.h"

namespace {
constexpr unsigned kShown = ctlstyle::Visible;
constexpr unsigned kHidden = 0;
constexpr unsigned kCentred = ctlstyle::Center;
}  // namespace

void PowerFooter::Create(QWidget* page) {
    m_statusLine = new CStatusTxt;
    m_statusLine->Create(QString(), kShown, RectFromLTRB(10, 483, 385, 540), page);

    m_runtimePicture = new CPicture;
    m_runtimePicture->Create(kHidden, RectFromLTRB(392, 455, 730, 500), page, kNoControlId);
    // Must follow the creation of m_runtimePicture, which the setter draws through. The remembered
    // id starts at 0, so a first call with any other id loads its picture.
    SetRuntimePicture(IDB_FOOTER_RUNTIME_UTILITY);
    m_runtimeLabel = new CPanelTxt;
    m_runtimeLabel->Create(LoadText(IDS_PANEL_RUNTIME_UTILITY), kHidden | kCentred,
                           RectFromLTRB(426, 455, 584, 470), page);
    m_runtimeValue = new CPanelTxt;
    m_runtimeValue->Create(QString(), kHidden | kCentred, RectFromLTRB(426, 470, 584, 488), page);

    m_sourcePicture = new CPicture;
    // This area overlaps the right part of the runtime picture's, from x 595 to 730.
    m_sourcePicture->Create(kShown, RectFromLTRB(595, 455, 730, 500), page, kNoControlId);
    SetPowerSourcePicture(IDB_FOOTER_SOURCE_UTILITY);
    m_sourceLabel = new CPanelTxt;
    m_sourceLabel->Create(LoadText(IDS_PANEL_POWER_SOURCE), kShown | kCentred,
                          RectFromLTRB(630, 455, 780, 470), page);
    m_sourceValue = new CPanelTxt;
    m_sourceValue->Create(LoadText(IDS_UNKNOWN), kShown | kCentred,
                          RectFromLTRB(630, 470, 780, 488), page);
}

void PowerFooter::SetStatusLine(const QString& text) { m_statusLine->SetText(text); }

void PowerFooter::ShowUtilityPictures() {
    SetRuntimePicture(IDB_FOOTER_RUNTIME_UTILITY);
    SetPowerSourcePicture(IDB_FOOTER_SOURCE_UTILITY);
}

void PowerFooter::ShowBatteryPictures() {
    SetRuntimePicture(IDB_FOOTER_RUNTIME_BATTERY);
    SetPowerSourcePicture(IDB_FOOTER_SOURCE_BATTERY);
}

void PowerFooter::SetRuntimePicture(int pictureId) {
    if (pictureId == m_runtimePictureId) return;
    m_runtimePictureId = pictureId;
    m_runtimePicture->SetPicture(LoadPicture(pictureId));
}

void PowerFooter::SetPowerSourcePicture(int pictureId) {
    if (pictureId == m_sourcePictureId) return;
    m_sourcePictureId = pictureId;
    m_sourcePicture->SetPicture(LoadPicture(pictureId));
}

void PowerFooter::ShowRuntimePanel(bool show) {
    m_runtimePicture->setVisible(show);
    m_runtimeLabel->setVisible(show);
    m_runtimeValue->setVisible(show);
}

void PowerFooter::SetPowerSource(const QString& text) { m_sourceValue->SetText(text); }

void PowerFooter::SetRuntimeLabel(const QString& text) { m_runtimeLabel->SetText(text); }

void PowerFooter::SetRuntimeValue(const QString& text) { m_runtimeValue->SetText(text); }

QString RuntimeText(unsigned seconds, bool serviceRunning) {
    // Tested first, since 0 seconds would otherwise pass the next test and read as under a minute.
    if (!serviceRunning || seconds == 0) return LoadText(IDS_RUNTIME_NONE);
    if (seconds <= 60) return LoadText(IDS_RUNTIME_UNDER_1_MIN);
    // Covers 61 to 120 seconds, so exactly 120 still reads as one minute.
    if (seconds <= 120) return LoadText(IDS_RUNTIME_1_MIN);
    // Whole minutes, rounded down: 179 seconds give 179 / 60 = 2.
    return FormatText(LoadText(IDS_FMT_MINUTES), {static_cast<long long>(seconds / 60)});
}
