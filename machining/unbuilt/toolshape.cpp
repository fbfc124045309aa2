/*
 * Defines TOOLSHAPE to ignore its position and mode and do nothing.
 */
#include "machining/lathetool.h"

void TOOLSHAPE(float, float, int16_t) {}
