// Pick list.
#pragma once
#include <cstdint>
void PICKLIST(int16_t MODE, int16_t I, float X, float Y);
