#pragma once
// The foot of every page: the status line and the two power panels, one saying where the power
// comes from and one how long the battery can carry the load.

#include <QString>

class CPanelTxt;
class CPicture;
class CStatusTxt;
class QWidget;

class PowerFooter {
public:
    // Makes the seven controls on the page: status line, runtime picture, label and value
    // (hidden), power-source picture, label and value.
    void Create(QWidget* page);

    void SetStatusLine(const QString& text);
    // The pictures of the utility pair (on utility power) or the battery pair.
    void ShowUtilityPictures();
    void ShowBatteryPictures();
    // The power-source picture alone, as a link event leaves it.
    void SetPowerSourcePicture(int pictureId);
    void ShowRuntimePanel(bool show);
    void SetPowerSource(const QString& text);
    void SetRuntimeLabel(const QString& text);
    void SetRuntimeValue(const QString& text);

    CStatusTxt* StatusLine() const { return m_statusLine; }
    CPicture* RuntimePicture() const { return m_runtimePicture; }
    CPanelTxt* RuntimeLabel() const { return m_runtimeLabel; }
    CPanelTxt* RuntimeValue() const { return m_runtimeValue; }
    CPanelTxt* PowerSourceValue() const { return m_sourceValue; }
    int RuntimePictureId() const { return m_runtimePictureId; }
    int PowerSourcePictureId() const { return m_sourcePictureId; }

private:
    void SetRuntimePicture(int pictureId);

    CStatusTxt* m_statusLine = nullptr;
    CPicture* m_runtimePicture = nullptr;
    CPanelTxt* m_runtimeLabel = nullptr;
    CPanelTxt* m_runtimeValue = nullptr;
    CPicture* m_sourcePicture = nullptr;
    CPanelTxt* m_sourceLabel = nullptr;
    CPanelTxt* m_sourceValue = nullptr;
    int m_runtimePictureId = 0;
    int m_sourcePictureId = 0;
};

// The runtime panel's value for whole seconds of runtime: none, under a minute, one minute, or
// the minutes; none whenever the UPS service is not running, as nothing then protects the PC.
QString RuntimeText(unsigned seconds, bool serviceRunning);
