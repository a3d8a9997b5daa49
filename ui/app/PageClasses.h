#pragma once
// The page class of each slot of the page set: the document template of the window.

#include "ui/framework/CVelunderApp.h"

const PageClassTable& VelunderPageClasses();
