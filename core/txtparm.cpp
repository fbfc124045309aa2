/*
 * Defines the global text and dimension attributes that appends read.
 */
#include "core/txtparm.h"

TxtParmRec TXTPARM;
