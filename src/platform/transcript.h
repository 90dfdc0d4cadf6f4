// The transcript of a run whose output is not a terminal: the rows that
// scrolled off the top, then rows 1 to the last non-blank row, as UTF-8 lines
// with trailing blanks removed.
#pragma once

#include <string>

#include "platform/screen_model.h"

std::string transcriptOf(const ScreenModel& model);
