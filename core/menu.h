// Menu call.
#pragma once
#include <cstdint>
// Kind ITYPE, NITEMS items or values, a 40-character title, ten 12-character item labels, ten
// values, status out. Title and labels 1-8 come back blank.
void MENUCALL(int16_t ITYPE, int16_t NITEMS, char* TITLE, char (*ITEMS)[12], float* VALS, int16_t& IRETCOD);
