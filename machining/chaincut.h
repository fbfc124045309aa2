// Chain cutting: single entities and whole chains.
#pragma once
#include <cstdint>
#include <string_view>

// MODE "single" or "auto" (blank-padded to 12).
void CHAINCUT(std::string_view MODE, int16_t& IRETCOD);
// Cuts entity IENT; ACT 'Y' applies the tool up/down rule of the line styles.
void CUTENT(int16_t IENT, char ACT, int16_t& IRETCOD);
