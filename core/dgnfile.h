// The drawing file.
#pragma once
#include <cstdint>
#include <string_view>

// Mode "W " or "S " save binary, "M " load or merge binary, "AW" save ASCII, "AM" load or merge
// ASCII. FILTYP is the file kind, NAME the 60-character drawing name.
void DGNFILE(std::string_view MODE, std::string_view FILTYP, std::string_view NAME, int16_t& IRETCOD);
