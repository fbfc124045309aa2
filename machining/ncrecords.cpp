/*
 * Defines the shared NC record instances, and two helpers: a case-blind test that the CAM file
 * name begins AGIE15, and a reset of the last-written motion state.
 */
#include "machining/ncrecords.h"

#include <cctype>

NcModalRec NCMODAL;
NcActionRec NCACTION;
NcModRec NCMOD;
NcMod2Rec NCMOD2;
SwapAxisRec SWAPAXIS;
NcCfgTxtRec NCCFGTXT;
DesignCmRec DESIGNCM;
NcFileRec NCFILE;
NcStateRec NCSTATE;
RdWrtCmnRec RDWRTCMN;
MovDataRec MOVDATA;
DisplayRec DISPLAY;
NcRunRec NCRUN;

namespace nc {
bool agie15() {
  static const char kPrefix[] = "AGIE15";
  for (int i = 0; i < 6; ++i)
    if (std::toupper(static_cast<unsigned char>(NCFILE.CAMFILE[static_cast<std::size_t>(i)])) != kPrefix[i])
      return false;
  return true;
}

// Code -1 and NC_NOVALUE in every slot mark the last code and values as unknown.
void forget_modal() {
  MOVDATA.ICODLST = -1;
  MOVDATA.IVALLST.fill(NC_NOVALUE);
}
}  // namespace nc
