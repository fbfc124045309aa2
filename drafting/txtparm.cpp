/*
 * Defines TXTPARM, the single global TxtParmRec object that other files share.
 */
#include "drafting/txtparm.h"

TxtParmRec TXTPARM;
