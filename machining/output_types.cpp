#include "machining/nc.h"
#include "machining/ncrecords.h"

// Formats of the routing type need the panel parameters before a job can start; until they
// exist such formats are refused when a job is opened.
bool nc::output_type_built() { return NCACTION.IMORBID != 1; }
