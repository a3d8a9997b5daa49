#pragma once
// The navigation menu on the left of every page: three groups (monitoring, settings,
// information), each an icon, a header and its entries. Entries send their command when clicked.
// ArrangeMenu lays it out for a basic or an advanced UPS.

#include <QRect>
#include <array>
#include <cstdint>

class CMenuItemTxt;
class CMenuTxt;
class CPicture;
class QWidget;

class PageMenu {
public:
    enum Item {
        Performance,
        Status,
        SelfTest,
        Options,
        Runtime,
        Alarm,
        Sensitivity,
        Voltage,
        Outlets,
        Help,
        TechData,
        Feedback,
        About,
        kItemCount
    };
    enum Group { Monitor, Settings, Info, kGroupCount };
    // One entry and the gap to the next.
    static constexpr int kRowPitch = 19;

    // Makes the group icons, headers and entries on the page, in the menu's creation order. The
    // entries that need a UPS start disabled; Outlets starts hidden, Feedback is shown only with
    // English texts.
    void Create(QWidget* page, bool englishUi);

    // The layout of the status word: StatusAdvancedUps chooses the advanced layout;
    // StatusNormalVoltageUps, StatusOutletControl and StatusSelfTestInUse show Voltage, Outlets
    // and Self-test. Returns whether the layout is the advanced one. The basic layout holds
    // Outlets in a row of its own below Runtime, and the information group moves down by a row.
    bool Arrange(std::uint32_t statusWord, bool englishUi);
    // Whether the last Arrange gave Outlets its row in the basic layout.
    bool HasBasicOutletsRow() const { return m_basicOutletsRow; }
    // The entries that need a UPS: Performance, Status, Self-test, Alarm, Runtime, Sensitivity,
    // Voltage, Outlets and Options.
    void EnableUpsItems(bool enable);
    // The entry of the page in front is drawn bold.
    void SetBold(Item item);

    CMenuItemTxt* ItemControl(Item item) const { return m_items[item]; }
    CMenuTxt* Header(Group group) const { return m_headers[group]; }
    CPicture* GroupIcon(Group group) const { return m_icons[group]; }

    // The command an entry sends.
    static int CommandOf(Item item);

private:
    std::array<CPicture*, kGroupCount> m_icons{};
    std::array<CMenuTxt*, kGroupCount> m_headers{};
    std::array<CMenuItemTxt*, kItemCount> m_items{};
    bool m_basicOutletsRow = false;
};
