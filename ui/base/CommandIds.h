#pragma once
// Command ids: what a control sends its page when clicked, and the id it is found by. The page
// frame handles the menu and navigation commands for every page; the settings pages share the
// three button commands.

// ---- Navigation of the page frame ----
constexpr int ID_BACK = 32775;     // the Back link and button
constexpr int ID_OPTIONS = 32776;  // the options page from a page's own link
constexpr int ID_HELP_BUTTON = 32804;
constexpr int ID_LOGO = 32849;  // the maker's logo opens the maker's address
constexpr int ID_FAQ = 32800;   // the questions page from the help pages

// ---- Menu entries ----
constexpr int ID_MENU_PERFORMANCE = 32791;
constexpr int ID_MENU_STATUS = 32792;
constexpr int ID_MENU_SELFTEST = 32846;
constexpr int ID_MENU_OPTIONS = 32789;
constexpr int ID_MENU_RUNTIME = 32795;
constexpr int ID_MENU_ALARM = 32796;
constexpr int ID_MENU_SENSITIVITY = 32797;
constexpr int ID_MENU_VOLTAGE = 32794;
constexpr int ID_MENU_OUTLETS = 32798;
constexpr int ID_MENU_HELP = 32799;
constexpr int ID_MENU_TECHDATA = 32801;
constexpr int ID_MENU_FEEDBACK = 32802;
constexpr int ID_MENU_ABOUT = 32803;

// ---- Controls of the status page ----
// The load bar carries the status entry's id: a click on it is the status command.
constexpr int ID_STATUS_LOAD_BAR = ID_MENU_STATUS;

// ---- Buttons of the settings pages ----
constexpr int ID_APPLY = 32812;
constexpr int ID_CANCEL = 32813;
constexpr int ID_DEFAULTS = 32814;

// ---- Controls of the alarm page ----
constexpr int ID_ALARM_ALWAYS_ON = 32806;
constexpr int ID_ALARM_ALWAYS_OFF = 32807;
constexpr int ID_ALARM_QUIET_HOURS = 32808;
constexpr int ID_ALARM_QUIET_HOURS_BOX = 32809;
constexpr int ID_ALARM_START_HOUR = 32810;
constexpr int ID_ALARM_END_HOUR = 32811;

// ---- Controls of the runtime page ----
constexpr int ID_RUNTIME_REMAINING_LIST = 32815;
constexpr int ID_RUNTIME_ON_BATTERY_LIST = 32816;
constexpr int ID_RUNTIME_ON_BATTERY = 32817;
constexpr int ID_RUNTIME_REMAINING = 32818;
constexpr int ID_RUNTIME_ENABLE_HIBERNATION = 32850;

// ---- Controls of the sensitivity, voltage and outlet pages ----
constexpr int ID_SENSITIVITY_INTRO = 32840;
constexpr int ID_SENSITIVITY_LEVEL_0 = 32819;  // radio buttons, one per level
constexpr int ID_SENSITIVITY_LEVEL_1 = 32820;
constexpr int ID_SENSITIVITY_LEVEL_2 = 32821;
constexpr int ID_VOLTAGE_FIRST_LIST = 32822;
constexpr int ID_VOLTAGE_SECOND_LIST = 32823;
constexpr int ID_OUTLET_SELECTOR = 32824;
constexpr int ID_OUTLET_NUMBER_LIST = 32825;
// ---- Controls of the self-test and performance pages ----
constexpr int ID_SELFTEST_START = 32793;  // the start button; the status text carries it too
constexpr int ID_PERFORMANCE_PERIOD = 32805;
// ---- Information pages: technical data, questions, about ----
constexpr int ID_TECHDATA_SAVE = 32837;
// The questions page's two "learn more" links; the self-test page uses the same number for its
// own button, which is why the questions page answers it itself.
constexpr int ID_FAQ_LEARN_MORE = 32793;
constexpr int ID_ABOUT_REGISTER = 32841;
constexpr int ID_ABOUT_WEB = 32842;
constexpr int ID_ABOUT_BATTERY = 32843;
constexpr int ID_ABOUT_WARRANTY = 32844;
constexpr int ID_ABOUT_SUPPORT = 32845;
// ---- Controls of the options page ----
constexpr int ID_OPTIONS_CONSENT = 32826;
constexpr int ID_OPTIONS_SOUNDS = 32829;
constexpr int ID_OPTIONS_ZIP_CODE = 32833;
constexpr int ID_OPTIONS_TRAY = 32851;
