/*
 * Gives PICKENT a body that only sets the returned KEY to 0.
 */
#include "core/picking.h"

void PICKENT(std::string_view, float&, float&, std::string_view, int16_t&, Eva&, int16_t& KEY, int16_t) { KEY = 0; }
