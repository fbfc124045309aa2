// Chain cutting: lines and arcs cut one after another along the chain they form, with the tool
// raised over dashed entities and lowered again for solid ones.
#pragma once
#include <cstdint>
#include <string_view>

// MODE "single" cuts one entity per call, "auto" runs up to a picked last entity (or to the end of
// the chain with ']'); another word keeps the previous mode. IRETCOD the status of the last step.
void CHAINCUT(std::string_view MODE, int16_t& IRETCOD);
// Cuts entity IENT; ACT 'Y' raises or lowers the tool by its line style first. IRETCOD the status
// of the last move.
void CUTENT(int16_t IENT, char ACT, int16_t& IRETCOD);
