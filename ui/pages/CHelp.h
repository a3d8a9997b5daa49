#pragma once
// Base of the information pages (about, questions, support, technical data).

#include "ui/framework/CVelunderView.h"

class CHelp : public CVelunderView {
    Q_OBJECT
public:
    // The common controls, then the footer.
    void OnInitialUpdate() override;
    // Clears the page title; Back is offered only while a UPS is present, as without one it
    // could lead nowhere but here. The page then sets its own title.
    void OnActivateView() override;

protected:
    CHelp(QWidget* parent, PageHost& host) : CVelunderView(parent, host) {}
};
