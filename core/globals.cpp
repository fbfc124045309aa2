/*
 * Assigns a fresh value-initialised record to most global records of the drawing core, group by
 * group: configuration, entity and text data, then menu and help, then pick and input, then the NC
 * records. The end index is reset right after the tables it reads.
 */
#include "core/globals.h"

#include "core/cursor.h"
#include "core/endindex.h"
#include "core/font.h"
#include "core/lineedit.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/ncrecords.h"
#include "core/pathdir.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "core/txtparm.h"
#include "core/view.h"

namespace globals {
void reset() {
  CONFIG = ConfigRec{};
  CURMODE = CurModeRec{};
  CURSTAT = CurStatRec{};
  ENTDAT = EntDatRec{};
  TXTDAT = TxtDatRec{};
  // The records were written behind the index's back: it reads them again when next asked.
  endindex::reset();
  DELCOUNT = DelCountRec{};
  CHRFONT = ChrFontRec{};
  TXTPARM = TxtParmRec{};
  // PATHDIR starts from PATHDIR_START() rather than an empty record.
  PATHDIR = PATHDIR_START();

  MENUBLK = MenuBlkRec{};
  MENUPATH = MenuPathRec{};
  HELPBLOK = HelpBlokRec{};
  // MENUBAR here and EIDX below start at 1, not zero.
  MENUBAR = 1;
  STATMSG = StatMsgRec{};
  EIDX = 1;

  PICKBLK = PickBlkRec{};
  SLCTPTR = SlctPtrRec{};
  PICKXY = PickXyRec{};
  CURSDAT = CursDatRec{};
  PREVVIEW = PrevViewRec{};
  BUTTON = ButtonRec{};
  DIGPOS = DigPosRec{};

  NCMODAL = NcModalRec{};
  NCACTION = NcActionRec{};
  NCMOD = NcModRec{};
  NCMOD2 = NcMod2Rec{};
  SWAPAXIS = SwapAxisRec{};
  NCCFGTXT = NcCfgTxtRec{};
  DESIGNCM = DesignCmRec{};
  NCFILE = NcFileRec{};
  NCSTATE = NcStateRec{};
  RDWRTCMN = RdWrtCmnRec{};
  MOVDATA = MovDataRec{};
  DISPLAY = DisplayRec{};
  NCRUN = NcRunRec{};
}
}  // namespace globals
