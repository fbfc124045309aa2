// Dimension rendering: extension lines, the dimension line or arc, arrowheads and the value.
#pragma once
#include <cstdint>

#include "core/records.h"

// mode as for DRAWENT: 0 erase, 1 the record's colour, 2 the pick colour. The record is not
// changed.
void DIMDRW(const Eva& eva, int16_t mode);
