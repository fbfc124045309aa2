// Small rules over the NC records that every part of the output chain asks.
#include <cctype>

#include "ncout/nc.h"

namespace nc {
bool agie15() {
  static const char kPrefix[] = "AGIE15";
  for (int i = 0; i < 6; ++i)
    if (std::toupper(static_cast<unsigned char>(NCFILE.CAMFILE[static_cast<std::size_t>(i)])) != kPrefix[i])
      return false;
  return true;
}

void forget_modal() {
  MOVDATA.ICODLST = -1;
  MOVDATA.IVALLST.fill(NC_NOVALUE);
}
}  // namespace nc
