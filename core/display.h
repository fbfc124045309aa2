// Entity display and redraw.
#pragma once
#include <cstdint>
#include "core/records.h"
void DRAWENT(const Eva& EVA, int16_t MODE);
void REDRAW(int16_t DUMMY);
