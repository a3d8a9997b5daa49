#pragma once
// The English words of the statistics, for a tool that runs without the resource bundle.

#include "records/TextTable.h"

const TextTable& EnglishTexts();
