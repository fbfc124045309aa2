/*
 * Defines the PICKBLK and SLCTPTR records declared in core/picklist.h.
 */
#include "core/picklist.h"

PickBlkRec PICKBLK;
SlctPtrRec SLCTPTR;
