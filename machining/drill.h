// Drilling cycles.
#pragma once
#include <cstdint>

// Runs until the operator leaves the cycle menu (status above 10) or a move fails.
void DRILLCYC(int16_t& IRETCOD);
