#include "machining/nc.h"
#include "machining/ncrecords.h"

// Until the word-format, conversational and plotter conversions and the routing parameters
// exist, formats of those types are refused when a job is opened.
bool nc::output_type_built() {
  return NCACTION.IDYNAMIT != 1 && NCACTION.IHEIDENH != 1 && NCACTION.IHPGL != 1 &&
         NCACTION.IMORBID != 1;
}
