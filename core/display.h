// Entity display and redraw.
#pragma once
#include <cstdint>

#include "core/records.h"

// Draws one record: mode 1 in its own colour, mode 0 erases it.
void DRAWENT(const Eva& eva, int16_t mode);
// Redraws the whole screen; the argument is not read.
void REDRAW(int16_t dummy);
