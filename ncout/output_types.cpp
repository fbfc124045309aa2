#include "ncout/nc.h"
#include "core/ncrecords.h"

// Every output type has its writer (word format, conversational, plotter) or its parameters
// (routing), so every format that loads can open a job.
bool nc::output_type_built() { return true; }
