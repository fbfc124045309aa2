// NC program reading and simulation: the parser and plotter the line output re-uses.
#pragma once
#include <array>
#include <cstdint>
#include "machining/ncrecords.h"
void NCPARSE(const NcText<79>& LINE, int16_t& ICODE, std::array<float, 10>& VALUES, int16_t& ISLOT,
             int16_t& IRETCOD);
void NCPLOT(std::array<float, 10>& VALUES, int16_t ICODE, float DIVISOR, int16_t& IRETCOD);
