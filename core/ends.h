// Entity ends and directions of travel.
#pragma once
#include "core/records.h"
void ENTEND(const Eva& EVA, float& XS, float& YS, float& ZS, float& XE, float& YE, float& ZE);
void ENTDIR(const Eva& EVA, float& DX, float& DY, float& DZ);
