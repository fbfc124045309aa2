/*
 * Defines CHAINCUT to ignore its mode and set its status to 0.
 */
#include "machining/chaincut.h"

void CHAINCUT(std::string_view, int16_t& IRETCOD) { IRETCOD = 0; }
