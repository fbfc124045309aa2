/*
 * Gives CURTRACK a body that does nothing with its three arguments.
 */
#include "core/cursor.h"

void CURTRACK(float, float, int16_t) {}
