/*
 * Gives PICKLIST a body that does nothing with its four arguments.
 */
#include "core/picklist.h"

void PICKLIST(int16_t, int16_t&, float, float) {}
