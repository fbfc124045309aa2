// Routing machine parameters.
#pragma once
#include <cstdint>
#include <string>
void PANELDIM(int16_t& IRETCOD);
void MORBPARM(int16_t IMODE, int16_t& IRETCOD);

namespace routing {
// The parameter text for the speed v and the six tool numbers t (at most 40 characters).
std::string parameter_text(float v, const float* t);
}  // namespace routing
