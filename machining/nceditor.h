// The NC editor menu and the configured lines it adds.
#pragma once
#include <cstdint>
#include <string_view>

void NCEDMENU(int16_t& IRETCOD);
// MODE "TOOL CHANGE", "CUSTOM", "ADD TO BLOCK" or "MACROS" (blank-padded to 12).
void NCEDFUNC(std::string_view MODE, int16_t& IRETCOD);
