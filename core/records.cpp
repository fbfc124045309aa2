#include "core/records.h"

ConfigRec CONFIG;
CurModeRec CURMODE;
CurStatRec CURSTAT;
EntDatRec ENTDAT;
TxtDatRec TXTDAT;
