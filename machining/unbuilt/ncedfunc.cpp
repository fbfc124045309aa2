/*
 * Defines NCEDFUNC to ignore its text and set its status to 0.
 */
#include "machining/nceditor.h"

void NCEDFUNC(std::string_view, int16_t& IRETCOD) { IRETCOD = 0; }
