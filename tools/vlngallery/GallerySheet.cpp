/*
 * Draws a contact sheet of the program's controls: one row for each control variant, one column
 * for each state, and the whole table once per locale. Rows describes the variants, each with a
 * function that makes a new control on a given host. RenderGallerySheet sets the locale in the
 * environment, then has RenderCell build, show, alter and grab a fresh window for every cell and
 * paints the result into the sheet. It needs a running QApplication and takes over the pointer and
 * the locale variable while it works, putting only the variable back.
 */
#include "GallerySheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <functional>
#include <vector>

#include "ui/base/ResourceIds.h"
#include "ui/controls/CBannerTxt.h"
#include "ui/controls/CCheckBox.h"
#include "ui/controls/CGenTxt.h"
#include "ui/controls/CHelpTxt.h"
#include "ui/controls/CMainMenuLink.h"
#include "ui/controls/CMainMenuTxt.h"
#include "ui/controls/CMenuItemTxt.h"
#include "ui/controls/CMenuTxt.h"
#include "ui/controls/CNoteTxt.h"
#include "ui/controls/CPanelTxt.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CRadio.h"
#include "ui/controls/CStanTxt.h"
#include "ui/controls/CStatusLink.h"
#include "ui/controls/CStatusTxt.h"
#include "ui/controls/CTaskLink.h"
#include "ui/controls/CWebLink.h"
#include "ui/controls/CXPButton.h"
#include "ui/controls/ControlColors.h"
#include "ui/controls/ControlStyle.h"

namespace {

enum class State { Normal, Hovered, Pressed, Focused, Disabled };
// The order here is the order of the columns. The names below are looked up with the same index,
// so both arrays must change together.
constexpr State kStates[] = {State::Normal, State::Hovered, State::Pressed, State::Focused,
                             State::Disabled};
constexpr const char* kStateNames[] = {"normal", "hovered", "pressed", "focused", "disabled"};

// The locale name goes into the environment for the controls to read, while the flag only picks
// which of a row's two texts is drawn; the two have to agree.
struct LocaleBlock {
    const char* title;
    const char* localeName;
    bool japanese;
};
constexpr LocaleBlock kBlocks[] = {
    {"Western class (English_United States.1252)", "English_United States.1252", false},
    {"Japanese class (Japanese_Japan.932)", "Japanese_Japan.932", true},
};

// The grounds the controls stand on in the program.
constexpr QColor kBanner{25, 57, 109};

constexpr int kLabelWidth = 190;
// Wide enough for the widest controls: 280 pixels after a pad of 6 end at 286, inside the frame at
// the cell's right edge.
constexpr int kCellWidth = 290;
constexpr int kPad = 6;
constexpr int kBlockTitleHeight = 34;
constexpr int kHeaderHeight = 22;
constexpr QColor kSheetGround{236, 236, 236};
constexpr QColor kCellFrame{190, 190, 190};
constexpr unsigned kStyle = ctlstyle::Visible | ctlstyle::TabStop;

using Make = std::function<QWidget*(QWidget* host, const QString& text, const QRect& rect)>;

// One control variant. The ground is the colour painted behind it, and the size is that of the
// control itself, without the padding of the cell. The label is more than a caption, since
// RowHeight recognises the list by it.
struct Row {
    QString label;
    QColor ground;
    QSize size;
    QString western;
    QString japanese;
    Make make;
};

template <class T>
Make Text(unsigned style = 0, bool bold = false, std::function<void(T&)> setUp = {}) {
    // Captures by copy, because the function is kept in a Row and called long after the arguments
    // of the factory are gone.
    return [=](QWidget* host, const QString& text, const QRect& rect) {
        auto* control = new T;
        control->Create(text, ctlstyle::Visible | ctlstyle::Notify | style, rect, host,
                        kNoControlId, bold);
        // Runs after Create, so its settings apply to a finished control. The test is needed
        // because calling an empty std::function throws.
        if (setUp) setUp(*control);
        return control;
    };
}

// The counterpart of Text for controls that can be operated: the style includes the tab stop, the
// control gets an id of 1, and there is no bold option.
template <class T>
Make Button(unsigned style = 0, std::function<void(T&)> setUp = {}) {
    return [=](QWidget* host, const QString& text, const QRect& rect) {
        auto* control = new T;
        control->Create(text, kStyle | style, rect, host, 1);
        if (setUp) setUp(*control);
        return control;
    };
}

Make List() {
    return [](QWidget* host, const QString& text, const QRect& rect) {
        auto* list = new CQelCombo;
        list->Create(kStyle, rect, host, 1);
        // The list takes no text when it is created, so the sample text becomes its single item.
        list->addItem(text);
        return list;
    };
}

// The order of the entries is the order of the rows from top to bottom. A new variant needs only
// an entry here, as the height of the sheet is summed from this list.
std::vector<Row> Rows() {
    const QSize link(280, 20);
    const QSize text(280, 36);
    const QSize line(280, 20);
    return {
        {"CTaskLink, icon 128", colors::kWhite, link, "Runtime settings", "保護のタイミングを変更",
         Button<CTaskLink>(0, [](CTaskLink& l) { l.SetIcon(IDI_TASK_LINK); })},
        {"CTaskLink, no icon", colors::kWhite, link, "How do I turn off the alarm?",
         "アラームを止めるには", Button<CTaskLink>()},
        {"CStatusLink, icon, left 40", colors::kWhite, QSize(280, 22), "On utility power",
         "商用電源で動作中",
         Button<CStatusLink>(0,
                             [](CStatusLink& l) {
                                 l.SetIcon(IDI_ROW_UTILITY);
                                 l.SetTextLeft(40);
                             })},
        {"CStatusLink, border", colors::kWhite, QSize(280, 22), "Battery fully charged",
         "バッテリー充電完了",
         Button<CStatusLink>(0,
                             [](CStatusLink& l) {
                                 l.SetTextLeft(5);
                                 l.SetDrawBorder(true);
                             })},
        {"CXPButton (via CMemDC)", colors::kWhite, QSize(185, 25), "Start self-test",
         "セルフテスト開始", Button<CXPButton>()},
        {"CXPButton, default", colors::kWhite, QSize(110, 25), "Save", "保存",
         Button<CXPButton>(ctlstyle::DefaultButton)},
        {"CStanTxt", colors::kWhite, text,
         "Choose when the computer is to be protected on battery.",
         "バッテリー運転時にコンピュータを保護するタイミングを選択します。", Text<CStanTxt>()},
        {"CStanTxt, bold, centred", colors::kWhite, line, "to", "から",
         Text<CStanTxt>(ctlstyle::Center, true)},
        {"CNoteTxt", colors::kWhite, line, "Version 2.01.100", "バージョン 2.01.100",
         Text<CNoteTxt>()},
        {"CPanelTxt", colors::kPanelGround, line, "Battery power", "バッテリー電源",
         Text<CPanelTxt>(ctlstyle::Center)},
        {"CStatusTxt", colors::kStatusGround, line, "The UPS is working normally.",
         "UPSは正常に動作しています。", Text<CStatusTxt>()},
        {"CMenuTxt", colors::kMenuGround, line, "Monitor the system", "システムの監視",
         Text<CMenuTxt>()},
        {"CGenTxt", colors::kMenuGround, line, "Runtime", "ランタイム", Text<CGenTxt>()},
        {"CGenTxt, opaque on white", colors::kWhite, line, "Runtime", "ランタイム",
         Text<CGenTxt>(0, false, [](CGenTxt& t) { t.SetTransparent(false); })},
        {"CGenTxt, link 15 bold blue", colors::kWhite, line, "Switch on hibernation",
         "休止状態を有効にする",
         Text<CGenTxt>(0, false,
                       [](CGenTxt& t) {
                           t.SetWeight(kWeightBold);
                           t.SetHeight(15);
                           t.SetTextColor(colors::kLinkBlue);
                       })},
        {"CMenuItemTxt", colors::kMenuGround, line, "Performance", "パフォーマンス",
         Text<CMenuItemTxt>()},
        {"CMenuItemTxt, weight 700", colors::kMenuGround, line, "Performance", "パフォーマンス",
         Text<CMenuItemTxt>(0, false, [](CMenuItemTxt& t) { t.SetWeight(kWeightBold); })},
        {"CMainMenuTxt", kBanner, QSize(280, 26), "Main menu", "メインメニュー",
         Text<CMainMenuTxt>()},
        {"CMainMenuLink", kBanner, QSize(280, 26), "Help", "ヘルプ", Text<CMainMenuLink>()},
        {"CBannerTxt", kBanner, QSize(280, 30), "Power protection", "電源保護", Text<CBannerTxt>()},
        {"CHelpTxt", colors::kWhite, line, "What does this mean?", "これは何ですか?",
         Text<CHelpTxt>()},
        {"CWebLink", colors::kWhite, line, "www.example.com/ups", "www.example.com/ups",
         Text<CWebLink>()},
        {"CQelCombo", colors::kWhite, QSize(110, 110), "8:00 PM", "20:00", List()},
        {"CCheckBox", colors::kWhite, line, "Silence the alarm between",
         "次の時間はアラームを止める",
         Button<CCheckBox>(ctlstyle::AutoCheck, [](CCheckBox& b) { b.setChecked(true); })},
        {"CRadio, multi-line", colors::kWhite, QSize(280, 30),
         "Enable the alarm, except between the hours given below",
         "下の時間を除いてアラームを有効にする",
         Button<CRadio>(ctlstyle::MultiLine, [](CRadio& b) { b.setChecked(true); })},
        {"CRadio", colors::kWhite, line, "Disable the alarm", "アラームを無効にする",
         Button<CRadio>()},
    };
}

// A row is as tall as its control; a list shows only its closed box.
int RowHeight(const Row& row) {
    // A control 20 pixels high gives a row of 32. The list is created 110 high but counts as 26,
    // which gives 38; a label that no longer starts with CQelCombo would bring back a row of 122.
    return (row.label.startsWith("CQelCombo") ? 26 : row.size.height()) + 2 * kPad;
}

void PointAt(QWidget* widget) {
    const QPoint pos = widget->rect().center();
    // The events are sent straight to the control, so it believes the pointer is over it while the
    // real one stays where it was parked. Enter comes before the move, as with a real pointer. No
    // leave event follows, since the window is dropped after its one picture.
    QEnterEvent enter(pos, widget->mapTo(widget->window(), pos), widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &enter);
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void ApplyState(QWidget* control, State state) {
    switch (state) {
        case State::Normal:
            break;
        case State::Hovered:
            PointAt(control);
            break;
        case State::Pressed:
            // Only sets the look of a held button and does not emit clicked. A control that is not
            // a QAbstractButton has no such state, and its pressed cell looks like the normal one.
            if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setDown(true);
            break;
        case State::Focused:
            // As reached with the Tab key: the style then shows its focus cues.
            control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
            control->setFocus(Qt::TabFocusReason);
            break;
        case State::Disabled:
            control->setEnabled(false);
            break;
    }
}

// One control in one state, on its ground, as the page would show it.
QImage RenderCell(const Row& row, const QString& text, State state) {
    // A new window for each cell, so that no hover, focus or disabled state carries over from the
    // previous one.
    QWidget host;
    QPalette palette;
    palette.setColor(QPalette::Window, row.ground);
    host.setPalette(palette);
    // Makes the host paint the row's ground itself, so that a control with a transparent
    // background shows it in the picture.
    host.setAutoFillBackground(true);
    host.setFixedSize(kCellWidth, RowHeight(row));
    QWidget* control = row.make(&host, text, QRect(QPoint(kPad, kPad), row.size));
    host.show();
    host.activateWindow();
    // A widget only has the focus while its window is active, and activation arrives as an event.
    // The number of passes is limited because a platform may never activate the window; the cell
    // is then drawn all the same.
    for (int i = 0; i < 50 && !host.isActiveWindow(); ++i) QApplication::processEvents();
    // Activation hands the focus to the first tab stop; only the focused column keeps it.
    control->clearFocus();
    // Has to come after the focus is cleared, or the focused column would lose the focus it has
    // just been given.
    ApplyState(control, state);
    return host.grab().toImage();
}

void DrawCentredLabel(QPainter& painter, const QRect& rect, const QString& text) {
    painter.drawText(rect, Qt::AlignCenter, text);
}

}  // namespace

// Returns a finished image and leaves saving it to the caller. The variable top runs down through
// both blocks, and each title, header and row moves it on by its own height.
QImage RenderGallerySheet() {
    const std::vector<Row> rows = Rows();
    // Both blocks use the same rows and so have the same height, which lets the sheet be sized
    // before anything is drawn.
    int blockHeight = kBlockTitleHeight + kHeaderHeight;
    for (const Row& row : rows) blockHeight += RowHeight(row);
    const int columns = static_cast<int>(std::size(kStates));

    // Five states give a width of 190 + 5 * 290 = 1640 pixels; the blocks stand one below the
    // other.
    QImage sheet(kLabelWidth + columns * kCellWidth, blockHeight * std::size(kBlocks),
                 QImage::Format_RGB32);
    sheet.fill(kSheetGround);
    QPainter painter(&sheet);
    QFont labelFont("Arial");
    // Sizes are in pixels, not points, so that the text fits the fixed heights at any screen
    // resolution.
    labelFont.setPixelSize(13);

    // The pointer rests away from every cell, so that only the hovered column shows hover.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    // Read before the loop overwrites it, to be put back at the end.
    const QByteArray savedLocale = qgetenv("VELUNDER_LOCALE_NAME");
    int top = 0;
    for (const LocaleBlock& block : kBlocks) {
        // Controls take the locale class when they make their fonts.
        qputenv("VELUNDER_LOCALE_NAME", block.localeName);
        QFont titleFont = labelFont;
        titleFont.setPixelSize(17);
        titleFont.setBold(true);
        painter.setFont(titleFont);
        painter.setPen(Qt::black);
        painter.drawText(QRect(kPad, top, sheet.width(), kBlockTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, block.title);
        top += kBlockTitleHeight;

        painter.setFont(labelFont);
        for (int c = 0; c < columns; ++c) {
            DrawCentredLabel(painter,
                             QRect(kLabelWidth + c * kCellWidth, top, kCellWidth, kHeaderHeight),
                             kStateNames[c]);
        }
        top += kHeaderHeight;

        for (const Row& row : rows) {
            const int height = RowHeight(row);
            // Set again for each row, because the frames of the row above leave the pen grey.
            painter.setPen(Qt::black);
            painter.drawText(QRect(kPad, top, kLabelWidth - kPad, height),
                             Qt::AlignLeft | Qt::AlignVCenter, row.label);
            for (int c = 0; c < columns; ++c) {
                const QPoint at(kLabelWidth + c * kCellWidth, top);
                painter.drawImage(
                    at, RenderCell(row, block.japanese ? row.japanese : row.western, kStates[c]));
                painter.setPen(kCellFrame);
                // With a pen one pixel wide, drawRect reaches one pixel beyond the rectangle's
                // width and height. Taking one off both keeps the frame inside its own cell, where
                // the next picture cannot cover it.
                painter.drawRect(QRect(at, QSize(kCellWidth, height)).adjusted(0, 0, -1, -1));
            }
            top += height;
        }
    }
    // A null value means the variable was not set before, and it is then removed rather than left
    // behind as an empty one.
    if (savedLocale.isNull()) {
        qunsetenv("VELUNDER_LOCALE_NAME");
    } else {
        qputenv("VELUNDER_LOCALE_NAME", savedLocale);
    }
    return sheet;
}
