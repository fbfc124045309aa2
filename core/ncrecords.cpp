/*
 * Defines the one global instance of each NC record that the header declares.
 */
#include "core/ncrecords.h"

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
