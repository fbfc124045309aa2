// The format loader's resetting and deriving steps: from the raw format values to the
// working switches that the NC output reads.
#include <cmath>

#include "ncout/nc.h"
#include "machining/ncconv.h"
#include "ncout/ncformat.h"
#include "platform/fields.h"

// Puts positions, origins, tool displacements and last-written values back to zero or NC_NOVALUE,
// and clears every output-type flag listed, so that NCCFGDERIVE afterwards raises only the one the
// new format selects.
void NCCFGRESET() {
  NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
  NCMOD.XTOOLDIS = NCMOD.YTOOLDIS = NCMOD.ZTOOLDIS = 0.0f;
  DISPLAY.XLSTSHW = DISPLAY.YLSTSHW = DISPLAY.ZLSTSHW = 0.0f;
  MOVDATA.XLAST = MOVDATA.YLAST = MOVDATA.ZLAST = 0.0f;
  // NC_NOVALUE in every slot marks no word as written yet, as forget_modal does.
  MOVDATA.IVALLST.fill(NC_NOVALUE);
  MOVDATA.ICODLST = 0;
  MOVDATA.MOVVAL.fill(0.0f);
  NCMOD.ISPEED = 0;
  NCMOD.ITOOLDN = 0;
  NCMOD.IRAPCOD = 0;
  // Record 1 of the record file is the header, so the count starts there and moves follow from
  // record 2.
  NCSTATE.NUMREC = 1;
  nc::window_job_opened();
  NCSTATE.ISRCENT = 0;
  RDWRTCMN.ILSTROL = 1;
  NcActionRec& A = NCACTION;
  A.ILATHE = A.IDYNAMIT = A.IHEIDENH = A.ILPTINDX = A.IBENDER = A.IHANSVED = A.IGALIL = A.IAGIE = A.ICHARMIL =
      A.IMORBID = A.IHPGL = 0;
  DESIGNCM.IROLAND = 0;
  NCMOD2.INOG = 0;
  SWAPAXIS.ISWAPAXS = 0;
  SWAPAXIS.I2TOOLS = 0;
  // The raw option and parameter arrays are emptied here; load_format fills them again through
  // take_format.
  NCMODAL.IMDLS.fill(0);
  NCMODAL.PARAM.fill(0.0f);
  nc::plotter_restart();
}

// Turns the raw record into working switches; it must run after take_format, since it reads PARAM
// through 1-based par() and IMDLS through opt().
void NCCFGDERIVE() {
  const auto& P = NCMODAL.PARAM;
  auto par = [&](int k) { return P[static_cast<std::size_t>(k - 1)]; };
  auto nint = [&](int k) { return fld::nint16(par(k)); };
  // An unset option (0) counts as the first one.
  auto opt = [&](int k) {
    int v = NCMODAL.IMDLS[static_cast<std::size_t>(k - 1)];
    return static_cast<int16_t>(v < 1 ? 1 : v);
  };
  NCFILE.ILNINC = nint(2);
  // The counter starts one increment below the first line number: with 100 and 10 it holds 90.
  NCFILE.ICURLN = fld::nint32(par(1)) - NCFILE.ILNINC;
  NCMOD.ILNSTRT = nint(6);
  NCMOD.ILNEND = nint(7);
  NCMOD.ZCLEAR = par(3);
  NCMOD.ZCUT = par(4);
  // A factor below 0.01, an unset 0 included, would shrink every word to almost nothing, so it
  // counts as 1.
  NCMOD.XSCLFACT = par(13) < 0.01f ? 1.0f : par(13);
  NCMOD.YSCLFACT = par(14) < 0.01f ? 1.0f : par(14);
  NCMOD.ZSCLFACT = par(15) < 0.01f ? 1.0f : par(15);
  NCMOD.RJOGSTEP = par(16);
  SWAPAXIS.SWAPUNIT[0].fill(' ');
  SWAPAXIS.SWAPUNIT[1].fill(' ');
  const char axes[3] = {'X', 'Y', 'Z'};
  for (int i = 0; i < 3; ++i) {
    SWAPAXIS.SWAPUNIT[0][static_cast<std::size_t>(i)] = axes[i];
    int code = nint(17 + i);
    // Row 0 keeps the letters X, Y and Z; row 1 keeps each axis's code, which must fit in a char,
    // so a code outside 0 to 255 becomes 0.
    if (code < 0 || code > 255) code = 0;
    SWAPAXIS.SWAPUNIT[1][static_cast<std::size_t>(i)] = static_cast<char>(code);
  }
  NCMOD.XHEAD2 = par(20);
  NCMOD.YHEAD2 = par(21);
  NCMOD.ZHEAD2 = par(22);
  NCMOD.IRAPCOD = 0;
  NCMOD.IABINC = opt(1) - 1;
  NCMOD.IRLINT = opt(2) - 1;
  // Options past the fourth skip six values: option 5 gives 4 + 6 = 10, the value RDNCFMT also
  // sets for its 2-digit choice.
  if (NCMOD.IRLINT > 3) NCMOD.IRLINT += 6;
  NCMOD.ILEAD0 = opt(3) - 1;
  NCMOD.IEXCLAM = opt(4) - 1;
  NCMOD.IBLKNUM = opt(5) - 1;
  NCMOD2.IXIDIAM = opt(6) - 1;
  NCMOD2.INCHTOMM = opt(7) - 1;
  NCMOD.ICIRCL = opt(11) - 1;
  NCMOD.ICIRAI = opt(12) - 1;
  NCMOD.IQUART = opt(13) - 1;
  NCMOD2.IPOSTVIJ = opt(14) - 1;
  NCMOD.INOSPACE = opt(21) - 1;
  NCMOD.ICORCLN = opt(22) - 1;
  NCMOD2.INOG = opt(23) - 1;
  NCMOD2.ISLASH = opt(24) - 1;
  DISPLAY.IDISTYP = 1;
  // A new job starts at the clearance height.
  NCMOD.ZCURRENT = MOVDATA.ZLAST = DISPLAY.ZLSTSHW = NCMOD.ZCLEAR;
  NCMOD.ISPEED = 0;
  // INOG + 1 is option 23 as chosen. Several cases rewrite INOG (to 0, or 1 for case 13), so later
  // tests of INOG see that value, not the option number; case 9 also forces IABINC 1 and ICIRAI 1.
  switch (NCMOD2.INOG + 1) {
    case 5:
      NCACTION.IDYNAMIT = 1;
      NCMOD.ICORCLN = 0;
      break;
    case 6:
      NCACTION.IHEIDENH = 1;
      NCMOD2.INOG = 0;
      break;
    case 7: NCACTION.ILPTINDX = 1; break;
    case 8: NCACTION.IBENDER = 1; break;
    case 9:
      NCACTION.IHANSVED = 1;
      NCMOD2.INOG = 0;
      NCMOD.IABINC = 1;
      NCMOD.ICIRAI = 1;
      break;
    case 10: NCACTION.IGALIL = 1; break;
    case 11:
      NCACTION.IAGIE = 1;
      NCMOD2.INOG = 0;
      break;
    case 13:
      NCACTION.ICHARMIL = 1;
      NCMOD2.INOG = 1;
      break;
    case 14:
      NCACTION.IMORBID = 1;
      NCMOD2.INOG = 0;
      break;
    case 15: DESIGNCM.IROLAND = 1; break;
    case 16: NCACTION.IHPGL = 1; break;
    default: break;
  }
  // A diameter option makes the format a lathe one. In lathe or XZ mode, X and Y start from
  // parameters 11 and 12, and ICORCLN is off.
  if (NCMOD2.IXIDIAM > 0) NCACTION.ILATHE = 1;
  if (NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1) {
    NCMOD.ICORCLN = 0;
    MOVDATA.XLAST = DISPLAY.XLSTSHW = par(11);
    MOVDATA.YLAST = DISPLAY.YLSTSHW = par(12);
  }
  // Entries 0 to 9 are the start lines and 10 to 19 the end lines; the job code stops at the first
  // blank one in each group.
  NCMOD.NCLINE = NCMODAL.NCSTR;
}

namespace nc {
// Copies a read format file into the raw record and the text groups.
void take_format(const ncfmt::FormatFile& f) {
  NCMODAL.IMDLS = f.items;
  NCMODAL.PARAM = f.params;
  // NCSTR keeps the first lines at 0 to 9 and the last lines at 10 to 19.
  for (std::size_t i = 0; i < 10; ++i) {
    fld::set_text(NCMODAL.NCSTR[i], f.first[i]);
    fld::set_text(NCMODAL.NCSTR[10 + i], f.last[i]);
    fld::set_text(NCCFGTXT.CUSTBLK[i], f.custom[i]);
    fld::set_text(NCCFGTXT.TOOLCHG[i], f.toolchg[i]);
    fld::set_text(NCCFGTXT.ADDBLK[i], f.endcode[i]);
    fld::set_text(NCCFGTXT.MACFILE[i], f.macro[i]);
  }
}

// A format file whose texts are those loaded now (kept where the file ends early).
ncfmt::FormatFile current_texts() {
  ncfmt::FormatFile f;
  for (std::size_t i = 0; i < 10; ++i) {
    f.first[i] = nc::full(NCMODAL.NCSTR[i]);
    f.last[i] = nc::full(NCMODAL.NCSTR[10 + i]);
    f.custom[i] = nc::full(NCCFGTXT.CUSTBLK[i]);
    f.toolchg[i] = nc::full(NCCFGTXT.TOOLCHG[i]);
    f.endcode[i] = nc::full(NCCFGTXT.ADDBLK[i]);
    f.macro[i] = nc::full(NCCFGTXT.MACFILE[i]);
  }
  return f;
}
}  // namespace nc

namespace nc {
int16_t load_format(std::string_view name) {
  NCCFGRESET();
  ncfmt::FormatFile f = current_texts();
  // The reset has already run, so a failed read leaves a cleared state with the old raw record
  // kept.
  if (ncfmt::read(name, f) != ncfmt::ReadResult::ok) return -1;
  take_format(f);
  // Derived last, because it reads the raw record that take_format has just filled.
  NCCFGDERIVE();
  return 0;
}
}  // namespace nc
