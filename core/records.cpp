/*
 * Defines the single instance of each global record that the headers declare.
 */
#include "core/records.h"

ConfigRec CONFIG;
CurModeRec CURMODE;
CurStatRec CURSTAT;
EntDatRec ENTDAT;
TxtDatRec TXTDAT;

#include "core/cursor.h"
#include "core/view.h"

CursDatRec CURSDAT;
PrevViewRec PREVVIEW;
