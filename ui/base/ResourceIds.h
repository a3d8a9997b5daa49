#pragma once
// Ids of the texts, pictures and dialog templates of the resource bundle vlnres.dll, and of the
// program's own few texts. Ids are fixed across languages; only the bundle's wording changes.
// Every constant here must exist in the English bundle: tests/resources checks each one, so
// add an id here and its text or picture in resources/ in the same change.
//
// Prefixes: IDS_ text of the bundle, IDS_PROG_ text of the program itself, IDB_ picture,
// IDI_ small icon (link buttons), IDD_ dialog template, IDC_ control of a dialog template.
// Texts used as formats note their conversions, which every translation must keep in order.

// ---- Texts of the program itself (resources/program), usable before the bundle is loaded ----
constexpr int IDS_PROG_STARTUP_FAILED = 100;
constexpr int IDS_PROG_TITLE = 128;  // the main window's title

// ---- Start-up, product and system names ----
constexpr int IDS_ENGLISH_MARKER =
    1;  // exactly "Monitoring your power protection system" in English
constexpr int IDS_PRODUCT_NAME = 136;
constexpr int IDS_VERSION_UNKNOWN = 139;
constexpr int IDS_UNKNOWN = 121;        // no value: power source, voltages, unknown OS kind
constexpr int IDS_NOT_AVAILABLE = 126;  // self-tests not in use; an OS kind without a name
constexpr int IDS_OS_XP = 8;
constexpr int IDS_OS_ME = 122;
constexpr int IDS_OS_98 = 123;
constexpr int IDS_OS_95 = 124;
constexpr int IDS_OS_2000 = 125;
constexpr int IDS_OS_SERVER_2003 = 399;
constexpr int IDS_OS_VISTA_OR_LATER = 419;

// ---- Page frame: banner, menu, buttons, questions ----
constexpr int IDS_BANNER_TITLE = 230;
constexpr int IDS_GROUP_MONITOR = 6210;
constexpr int IDS_GROUP_SETTINGS = 6211;
constexpr int IDS_GROUP_INFO = 6212;
constexpr int IDS_MENU_PERFORMANCE = 192;  // also the performance page's title
constexpr int IDS_MENU_STATUS = 193;       // also the status page's title
constexpr int IDS_MENU_SELFTEST = 194;     // also the self-test page's title and start button
constexpr int IDS_MENU_OPTIONS = 91;
constexpr int IDS_MENU_RUNTIME = 189;
constexpr int IDS_MENU_ALARM = 188;
constexpr int IDS_MENU_SENSITIVITY = 190;
constexpr int IDS_MENU_VOLTAGE = 191;
constexpr int IDS_MENU_OUTLETS = 250;
constexpr int IDS_MENU_HELP = 195;  // also the Help button's tooltip
constexpr int IDS_MENU_TECHDATA = 196;
constexpr int IDS_MENU_FEEDBACK = 197;
constexpr int IDS_MENU_ABOUT = 198;
constexpr int IDS_HOME = 231;  // the Back button's tooltip and the start page's title
constexpr int IDS_BACK = 239;
constexpr int IDS_URL_LOGO = 382;
constexpr int IDS_ASK_APPLY_CHANGES = 6253;
constexpr int IDS_NO_UPS_CANNOT_APPLY = 158;
constexpr int IDS_SETTINGS_NOT_SAVED = 7100;          // on a settings page, beside its buttons
constexpr int IDS_SETTINGS_NOT_SAVED_AT_EXIT = 7101;  // when the program ends
constexpr int IDS_BUTTON_DEFAULTS = 105;
constexpr int IDS_BUTTON_APPLY = 6239;
constexpr int IDS_BUTTON_CANCEL = 6240;

// ---- Status line ----
constexpr int IDS_STATUS_NORMAL = 324;
constexpr int IDS_STATUS_NO_UPS = 325;
constexpr int IDS_STATUS_BATTERY_DISCONNECTED = 326;
constexpr int IDS_STATUS_REPLACE_BATTERY = 327;
constexpr int IDS_STATUS_OVERLOAD = 329;
constexpr int IDS_STATUS_BATTERY_LOW = 330;
constexpr int IDS_STATUS_SHORT_RUNTIME = 331;
constexpr int IDS_STATUS_NOT_PROTECTED = 350;
constexpr int IDS_STATUS_BATTERY_FAULT = 392;
constexpr int IDS_STATUS_BOOSTING = 394;
constexpr int IDS_STATUS_TRIMMING = 395;
constexpr int IDS_STATUS_FORCED_SHUTDOWN = 396;

// ---- Power panels ----
constexpr int IDS_PANEL_POWER_SOURCE = 338;
constexpr int IDS_UTILITY_POWER = 175;  // also status row 1
constexpr int IDS_BATTERY_POWER = 176;  // also status row 1
constexpr int IDS_PANEL_RUNTIME_UTILITY = 344;
constexpr int IDS_PANEL_RUNTIME_BATTERY = 340;
constexpr int IDS_RUNTIME_NONE = 352;
constexpr int IDS_RUNTIME_UNDER_1_MIN = 351;
constexpr int IDS_RUNTIME_1_MIN = 336;
constexpr int IDS_FMT_MINUTES = 337;  // %d: minutes; also the runtime page's list items

// ---- Status page ----
constexpr int IDS_ROW_POWER_SOURCE = 23;
constexpr int IDS_ROW_BATTERY_CHARGE = 24;
constexpr int IDS_ROW_BATTERY_STATE = 25;
constexpr int IDS_ROW_LAST_PROBLEM = 27;
constexpr int IDS_ROW_LAST_SELFTEST = 28;
constexpr int IDS_ROW_INPUT_VOLTAGE = 254;
constexpr int IDS_ROW_OUTPUT_VOLTAGE = 255;
constexpr int IDS_ROW_INPUT_FREQUENCY = 6247;
constexpr int IDS_ROW_OUTPUT_FREQUENCY = 6248;
constexpr int IDS_BATTERY_CHARGING = 213;
constexpr int IDS_BATTERY_DISCHARGING = 214;
constexpr int IDS_BATTERY_FULL = 215;
constexpr int IDS_BATTERY_REPLACE = 6283;
constexpr int IDS_BATTERY_NOT_CONNECTED = 333;
constexpr int IDS_NO_PROBLEM = 219;
constexpr int IDS_FMT_PROBLEM_OUTAGE = 220;      // %s: date; kind 1 (IDS_NO_PROBLEM + kind)
constexpr int IDS_FMT_PROBLEM_LOW_VOLT = 221;    // %s: date; kind 2
constexpr int IDS_FMT_PROBLEM_HIGH_VOLT = 222;   // %s: date; kind 3
constexpr int IDS_FMT_PROBLEM_FREQUENCY = 223;   // %s: date; kind 4
constexpr int IDS_FMT_SELFTEST_FAILED_ON = 232;  // %s: date
constexpr int IDS_FMT_SELFTEST_PASSED_ON = 233;  // %s: date
constexpr int IDS_NO_SELFTEST = 152;
constexpr int IDS_FMT_VOLTS = 256;   // %d: volts; also the voltage page's list items
constexpr int IDS_FMT_HERTZ = 6256;  // %d: hertz
constexpr int IDS_LOAD_TITLE = 29;
constexpr int IDS_LOAD_BAR_UNIT = 218;
constexpr int IDS_FMT_LOAD_WATTS = 30;  // %d: watts
constexpr int IDS_LOAD_OVERLOAD = 226;
constexpr int IDS_LOAD_HIGH = 216;
constexpr int IDS_LOAD_MEDIUM = 373;
constexpr int IDS_LOAD_NORMAL = 217;

// ---- Alarm page ----
constexpr int IDS_ALARM_INTRO = 49;
constexpr int IDS_ALARM_ALWAYS_ON = 50;
constexpr int IDS_ALARM_ALWAYS_OFF = 51;
constexpr int IDS_ALARM_QUIET_HOURS = 52;
constexpr int IDS_ALARM_SILENCE_BETWEEN = 53;
constexpr int IDS_ALARM_AND = 54;

// ---- Runtime page ----
constexpr int IDS_RUNTIME_INTRO = 56;
constexpr int IDS_RUNTIME_ON_BATTERY = 57;
constexpr int IDS_RUNTIME_ON_BATTERY_ASK = 58;
constexpr int IDS_RUNTIME_ON_BATTERY_NOTE = 60;
constexpr int IDS_RUNTIME_REMAINING = 61;
constexpr int IDS_RUNTIME_REMAINING_ASK = 62;
constexpr int IDS_RUNTIME_REMAINING_NOTE = 64;
constexpr int IDS_ENABLE_HIBERNATION = 414;

// ---- Sensitivity page ----
constexpr int IDS_SENSITIVITY_INTRO = 68;
constexpr int IDS_SENSITIVITY_HIGH = 70;
constexpr int IDS_SENSITIVITY_HIGH_NOTE = 71;
constexpr int IDS_SENSITIVITY_NORMAL = 72;
constexpr int IDS_SENSITIVITY_NORMAL_NOTE = 73;
constexpr int IDS_SENSITIVITY_LOW = 74;
constexpr int IDS_SENSITIVITY_LOW_NOTE = 75;

// ---- Voltage page ----
constexpr int IDS_FMT_VOLTAGE_INTRO = 79;  // %d %d %d %d: second, first, nominal, input voltage
constexpr int IDS_VOLTAGE_HEADING = 80;
constexpr int IDS_VOLTAGE_FIRST = 81;
constexpr int IDS_VOLTAGE_SECOND = 82;
constexpr int IDS_VOLTAGE_NOTE_1 = 84;
constexpr int IDS_VOLTAGE_NOTE_2 = 86;

// ---- Outlet page ----
constexpr int IDS_OUTLET_INTRO = 244;
constexpr int IDS_OUTLET_GROUP = 247;
constexpr int IDS_OUTLET_SETTING = 248;
constexpr int IDS_FMT_OUTLET_SETTING = 249;  // %d: setting number 0 to 10
constexpr int IDS_OUTLET_GROUP_1 = 6243;
constexpr int IDS_OUTLET_GROUP_2 = 6244;
constexpr int IDS_OUTLET_GROUP_3 = 6245;

// ---- Self-test page (and technical data rows 5, 6) ----
constexpr int IDS_SELFTEST_INTRO = 34;
constexpr int IDS_SELFTEST_NOTE = 35;
constexpr int IDS_SELFTEST_DATE = 36;
constexpr int IDS_SELFTEST_RESULT = 356;
constexpr int IDS_SELFTEST_RUNNING = 159;
constexpr int IDS_SELFTEST_PASSED = 235;
constexpr int IDS_SELFTEST_FAILED = 236;
constexpr int IDS_SELFTEST_TIMED_OUT = 237;
constexpr int IDS_SELFTEST_NEVER = 238;
constexpr int IDS_SELFTEST_LINK_LOST_DATE = 242;
constexpr int IDS_SELFTEST_LINK_LOST_RESULT = 243;

// ---- Options page ----
constexpr int IDS_OPTIONS_SOUNDS = 47;
constexpr int IDS_OPTIONS_DATA_COLLECTION = 6249;
constexpr int IDS_OPTIONS_TRAY = 67;
constexpr int IDS_OPTIONS_EXPLAIN_1 = 6241;
constexpr int IDS_OPTIONS_EXPLAIN_2 = 6242;
constexpr int IDS_OPTIONS_ZIP_LABEL = 6250;
constexpr int IDS_OPTIONS_ZIP_INVALID = 6292;

// ---- Start page links ----
constexpr int IDS_TASK_RUNTIME = 6223;
constexpr int IDS_TASK_FEEDBACK = 6225;
constexpr int IDS_TASK_PERFORMANCE = 6224;
constexpr int IDS_TASK_STATUS = 6217;
constexpr int IDS_TASK_ALARM = 6226;
constexpr int IDS_TASK_SELFTEST = 6228;
constexpr int IDS_TASK_OUTLETS = 228;

// ---- Performance page and durations ----
constexpr int IDS_PERF_SECTION = 9;
constexpr int IDS_PERF_PERIOD = 7;
constexpr int IDS_PERIOD_WEEK = 153;
constexpr int IDS_PERIOD_4_WEEKS = 154;
constexpr int IDS_PERIOD_12_WEEKS = 155;
constexpr int IDS_PERIOD_26_WEEKS = 156;
constexpr int IDS_PERF_COL_PROBLEM = 10;
constexpr int IDS_PERF_COL_COUNT = 11;
constexpr int IDS_PERF_COL_DURATION = 12;
constexpr int IDS_PERF_ROW_OUTAGE = 13;     // kind 1
constexpr int IDS_PERF_ROW_HIGH_VOLT = 14;  // kind 3
constexpr int IDS_PERF_ROW_LOW_VOLT = 15;   // kind 2
constexpr int IDS_PERF_ROW_FREQUENCY = 16;  // kind 4
constexpr int IDS_FMT_PERF_TOTAL = 17;      // %d: total count
constexpr int IDS_PERF_CALCULATING = 140;
constexpr int IDS_DURATION_NONE = 147;
constexpr int IDS_PERF_FOOTNOTE = 378;
constexpr int IDS_PERF_LAST_PROBLEM = 18;
constexpr int IDS_PERF_DATE_TIME_SEPARATOR = 148;
constexpr int IDS_PERF_NO_PROBLEMS = 360;
constexpr int IDS_PERF_NOTICES = 19;
constexpr int IDS_PERF_NOTICE_ONE = 21;
constexpr int IDS_PERF_NOTICE_MANY = 332;
constexpr int IDS_UNIT_DAY = 185;
constexpr int IDS_UNIT_DAYS = 143;
constexpr int IDS_UNIT_HOUR = 186;
constexpr int IDS_UNIT_HOURS = 144;
constexpr int IDS_UNIT_MINUTE = 177;
constexpr int IDS_UNIT_MINUTES = 145;
constexpr int IDS_UNIT_SECOND = 187;
constexpr int IDS_UNIT_SECONDS = 146;
constexpr int IDS_DURATION_SEPARATOR = 151;

// ---- Technical data page and report ----
constexpr int IDS_TECH_HEADING = 103;
constexpr int IDS_TECH_MODEL = 104;
constexpr int IDS_TECH_SERIAL = 109;
constexpr int IDS_TECH_FIRMWARE = 111;
constexpr int IDS_TECH_VERSION = 107;
constexpr int IDS_TECH_MEMORY = 108;
constexpr int IDS_TECH_DISK = 110;
constexpr int IDS_TECH_NOT_CONNECTED = 347;
constexpr int IDS_TECH_SAVE = 101;
constexpr int IDS_UNIT_GB = 6294;
constexpr int IDS_UNIT_MB = 6221;
constexpr int IDS_UNIT_BYTES = 6220;
constexpr int IDS_SAVE_FILTER_NAME = 163;
constexpr int IDS_SAVE_FILTER_PATTERN = 164;
constexpr int IDS_SAVE_FILE_NAME = 165;
constexpr int IDS_SAVE_EXTENSION = 166;
// Technical data page: the save dialog's own questions.
constexpr int IDS_SAVE_ASK_REPLACE = 167;
constexpr int IDS_SAVE_FOLDER_MISSING = 171;

// ---- About page ----
constexpr int IDS_ABOUT_TITLE = 6197;
constexpr int IDS_ABOUT_NOTE_1 = 172;
constexpr int IDS_ABOUT_NOTE_2 = 418;
constexpr int IDS_ABOUT_BODY_1 = 168;
constexpr int IDS_ABOUT_BODY_2 = 169;
constexpr int IDS_ABOUT_BODY_3 = 170;
constexpr int IDS_ABOUT_LINK_WEB = 116;
constexpr int IDS_ABOUT_LINK_REGISTER = 117;
constexpr int IDS_ABOUT_LINK_BATTERY = 118;
constexpr int IDS_ABOUT_LINK_WARRANTY = 99;
constexpr int IDS_ABOUT_LINK_SUPPORT = 365;
constexpr int IDS_URL_REGISTER = 383;
constexpr int IDS_URL_WEB = 385;
constexpr int IDS_URL_BATTERY = 387;
constexpr int IDS_URL_WARRANTY = 388;
constexpr int IDS_URL_SUPPORT = 389;

// ---- Support page ----
constexpr int IDS_SUPPORT_TITLE = 6206;
constexpr int IDS_SUPPORT_INTRO = 6198;
constexpr int IDS_SUPPORT_TOPIC_UPS = 6200;
constexpr int IDS_SUPPORT_TOPIC_SOFTWARE = 6199;
constexpr int IDS_SUPPORT_TOPIC_OTHER = 6201;
constexpr int IDS_SUPPORT_ATTACH_DATA = 6204;
constexpr int IDS_SUPPORT_CONTACT_ME = 6205;

// ---- Texts of the dialog templates ----
constexpr int IDS_OK = 7000;
constexpr int IDS_DLG_HIBERNATION_TITLE = 7001;
constexpr int IDS_DLG_HIBERNATION_TEXT = 7002;
constexpr int IDS_DLG_FEEDBACK_TITLE = 7010;
constexpr int IDS_DLG_FEEDBACK_INTRO = 7011;
constexpr int IDS_DLG_FEEDBACK_PROBLEM = 7012;
constexpr int IDS_DLG_FEEDBACK_SUGGESTION = 7013;
constexpr int IDS_DLG_FEEDBACK_OTHER = 7014;
constexpr int IDS_DLG_FEEDBACK_MESSAGE = 7015;
constexpr int IDS_DLG_NEXT = 7016;
constexpr int IDS_DLG_CONTACT_INTRO = 7020;
constexpr int IDS_DLG_CONTACT_CONSENT = 7021;
constexpr int IDS_DLG_CONTACT_WANTED = 7022;
constexpr int IDS_DLG_CONTACT_NAME = 7023;
constexpr int IDS_DLG_CONTACT_PHONE = 7024;
constexpr int IDS_DLG_CONTACT_EMAIL = 7025;
constexpr int IDS_DLG_SEND = 7026;
constexpr int IDS_DLG_BACK = 7027;
constexpr int IDS_DLG_SENDING_TITLE = 7030;
constexpr int IDS_DLG_SENDING_TEXT = 7031;
constexpr int IDS_DLG_SEND_ERROR_TITLE = 7040;
constexpr int IDS_DLG_SEND_ERROR_TEXT = 7041;

// ---- Pictures ----
constexpr int IDB_BACKGROUND = 6293;  // the page ground, 800 x 540
constexpr int IDB_GROUP_MONITOR = 6057;
constexpr int IDB_GROUP_SETTINGS = 6060;
constexpr int IDB_GROUP_INFO = 6061;
constexpr int IDB_MAKER_LOGO = 130;    // top right of the banner
constexpr int IDB_PRODUCT_LOGO = 131;  // top left of the banner
constexpr int IDB_FOOTER_RUNTIME_UTILITY = 6089;
constexpr int IDB_FOOTER_SOURCE_UTILITY = 6065;
constexpr int IDB_FOOTER_RUNTIME_BATTERY = 6233;
constexpr int IDB_FOOTER_SOURCE_BATTERY = 6064;
constexpr int IDB_BACK_BUTTON = 6062;
constexpr int IDB_HELP_BUTTON = 151;
constexpr int IDB_PERFORMANCE_MARK = 6034;
// Page-title pictures: the monitor pages show 137, the status and about pages 144.
constexpr int IDB_TITLE_MONITOR = 137;
constexpr int IDB_TITLE_STATUS = 144;
constexpr int IDB_TITLE_OPTIONS = 139;
constexpr int IDB_TITLE_RUNTIME = 6067;
constexpr int IDB_TITLE_ALARM = 6068;
constexpr int IDB_TITLE_SENSITIVITY = 142;
constexpr int IDB_TITLE_VOLTAGE = 141;
constexpr int IDB_TITLE_OUTLETS = 143;
constexpr int IDB_TITLE_SELFTEST = 146;
constexpr int IDB_TITLE_HELP = 145;
constexpr int IDB_TITLE_TECHDATA = 147;
constexpr int IDB_TITLE_START = 6035;
// Icons of link buttons (16 x 16).
constexpr int IDI_TASK_LINK = 128;
constexpr int IDI_FAQ_LINK = 152;
constexpr int IDI_ROW_UTILITY = 6260;
constexpr int IDI_ROW_BATTERY = 6273;
constexpr int IDI_ROW_BATTERY_STATE = 6279;
constexpr int IDI_ROW_POWER_PROBLEM = 6278;
constexpr int IDI_ROW_SELFTEST = 6274;
constexpr int IDI_ROW_VOLTAGE = 6275;
constexpr int IDI_ROW_FREQUENCY = 6280;

// ---- Dialog templates and their control ids ----
constexpr int IDD_HIBERNATION_DISABLED = 6181;
constexpr int IDD_FEEDBACK = 6183;
constexpr int IDD_FEEDBACK_CONTACT = 6186;
constexpr int IDD_FEEDBACK_SENDING = 6187;
constexpr int IDD_FEEDBACK_SEND_ERROR = 6188;
constexpr int IDC_OK = 1;
constexpr int IDC_CANCEL = 2;
constexpr int IDC_FEEDBACK_TEXT = 6073;
constexpr int IDC_CATEGORY_PROBLEM = 6230;     // category 4
constexpr int IDC_CATEGORY_SUGGESTION = 6231;  // category 5
constexpr int IDC_CATEGORY_OTHER = 6033;       // category 6
constexpr int IDC_FEEDBACK_NEXT = 6236;
constexpr int IDC_FEEDBACK_CANCEL = 6237;
constexpr int IDC_DATA_CONSENT = 6074;
constexpr int IDC_CONTACT_WANTED = 6235;
constexpr int IDC_CONTACT_NAME = 6076;
constexpr int IDC_CONTACT_PHONE = 6077;
constexpr int IDC_CONTACT_EMAIL = 6078;
constexpr int IDC_CONTACT_CANCEL = 6079;
constexpr int IDC_CONTACT_SEND = 6080;
constexpr int IDC_CONTACT_BACK = 6081;
