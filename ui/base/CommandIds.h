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

// ---- Controls of the options page ----
constexpr int ID_OPTIONS_CONSENT = 32826;
constexpr int ID_OPTIONS_SOUNDS = 32829;
constexpr int ID_OPTIONS_ZIP_CODE = 32833;
constexpr int ID_OPTIONS_TRAY = 32851;
