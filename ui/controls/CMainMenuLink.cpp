/*
 * Adds nothing here beyond passing true to the CMainMenuTxt constructor.
 */
#include "ui/controls/CMainMenuLink.h"

CMainMenuLink::CMainMenuLink() : CMainMenuTxt(true) {}
