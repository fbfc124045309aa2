/*
 * Defines NCEDMENU to do nothing but set its status to 0.
 */
#include "machining/nceditor.h"

void NCEDMENU(int16_t& IRETCOD) { IRETCOD = 0; }
