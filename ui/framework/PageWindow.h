#pragma once
// What the page set needs of the window that holds the pages: the page in front, the fit of a
// page to the client area, the owner of its questions, whether a UPS is linked, and the last
// poll for a page that joins late.

class CVelunderView;
class QWidget;

class PageWindow {
public:
    virtual ~PageWindow() = default;

    virtual CVelunderView* GetActiveView() const = 0;
    // Makes the page the one in front for commands and activates it (title, picture, menu).
    virtual void SetActiveView(CVelunderView* view) = 0;
    // Fits the page in front to the client area.
    virtual void RecalcLayout() = 0;
    virtual bool IsDevicePresent() = 0;
    // The window the unsaved-changes question belongs to.
    virtual QWidget* QuestionOwner() = 0;
    // Brings a page that has just made its controls up to the window's last poll, if any.
    virtual void CatchUp(CVelunderView& page) = 0;
};
