// The three-line NC window at the bottom of the graphics screen.
#include <string>

#include "core/menu.h"
#include "core/prompt.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace {
std::array<NcText<70>, 3> g_win = [] {
  std::array<NcText<70>, 3> w{};
  for (auto& l : w) l.fill(' ');
  return w;
}();

// Whether the window holds a line of the open job. A move's line is shown before it is counted,
// so a job without start lines shows its first move at one record and its second at two: only
// a window without a line of the job is blanked at two records.
bool g_holds_job_line = false;

void show() {
  const int16_t col = CONFIG.ISCRN == 20 ? 120 : 13;
  for (int i = 0; i < 3; ++i)
    QQSTR(col, static_cast<int16_t>(2 - i), nc::view(g_win[static_cast<std::size_t>(i)]), 65,
          CURMODE.IMENCLR);
}

void show_field(NcText<12>& field, float value, int16_t row) {
  fld::set_text(field, fld::fmt_f(value, 9, 4));
  QQSTR(0, row, nc::full(field), 12, CURMODE.IMENCLR);
}
}  // namespace

namespace nc {
std::string window_line(int n) {
  return (n >= 1 && n <= 3) ? nc::full(g_win[static_cast<std::size_t>(n - 1)]) : std::string();
}
void window_job_opened() { g_holds_job_line = false; }
}  // namespace nc

void NCDISP3(int16_t MODE, const NcText<70>& LINE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  NcText<70> blank{};
  blank.fill(' ');
  if (NCSTATE.NUMREC <= 1 || (NCSTATE.NUMREC == 2 && !g_holds_job_line)) g_win.fill(blank);
  // Stepping back keeps the job's first line (record 2) in the window while it is there.
  g_holds_job_line = MODE != -1 || NCSTATE.NUMREC >= 2;
  switch (MODE) {
    case 1:
      g_win[0] = g_win[1];
      g_win[1] = g_win[2];
      g_win[2] = LINE;
      show();
      break;
    case 2:
      g_win[2] = LINE;
      show();
      break;
    case 0: g_win[2] = LINE; break;
    case 11: g_win[1] = LINE; break;
    case 12: g_win[0] = LINE; break;
    case -1: {
      g_win[1] = g_win[0];
      const int32_t n = NCSTATE.NUMREC;
      if (n >= 4) {
        int32_t k = n - 2;
        int16_t ir = 0;
        TPRECIO("R0", k, ir);
        g_win[0] = ir == 0 ? RDWRTCMN.RWSTR : blank;
      } else {
        g_win[0] = blank;
        if (n <= 2) g_win[1] = blank;
      }
      if (n >= 2) {
        int32_t k = n;
        int16_t ir = 0;
        TPRECIO("R0", k, ir);
        if (ir == 0) {
          NCSTATE.TOOLUD = RDWRTCMN.T2;
          NCSTATE.ISRCENT = nc::source_entity_usable(RDWRTCMN.IRWPNTR) ? RDWRTCMN.IRWPNTR : 0;
          MOVDATA.XLAST = RDWRTCMN.RWVAL[0];
          MOVDATA.YLAST = RDWRTCMN.RWVAL[1];
          MOVDATA.ZLAST = RDWRTCMN.RWVAL[2];
          const bool clr_changed = NCMOD.ZCLEAR != RDWRTCMN.RWVAL[3];
          const bool cut_changed = NCMOD.ZCUT != RDWRTCMN.RWVAL[4];
          NCMOD.ZCLEAR = RDWRTCMN.RWVAL[3];
          NCMOD.ZCUT = RDWRTCMN.RWVAL[4];
          g_win[2] = RDWRTCMN.RWSTR;
          NCMOD.ZCURRENT = RDWRTCMN.RWVAL[2];
          nc::set_line(nc::full(RDWRTCMN.RWSTR));
          if (clr_changed) show_field(NCCFGTXT.ZCLRTXT, NCMOD.ZCLEAR, 22);
          if (cut_changed) show_field(NCCFGTXT.ZCUTTXT, NCMOD.ZCUT, 15);
        } else {
          g_win[2] = blank;
        }
      } else {
        // Back at the header: the state at the start of the job, tool up at the clearance.
        nc::set(NCSTATE.TOOLUD, "UP");
        NCSTATE.ISRCENT = 0;
        const bool lathe = NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1;
        MOVDATA.XLAST = lathe ? NCMODAL.PARAM[10] : 0.0f;
        MOVDATA.YLAST = lathe ? NCMODAL.PARAM[11] : 0.0f;
        MOVDATA.ZLAST = NCMOD.ZCURRENT = NCMOD.ZCLEAR;
        g_win[2] = blank;
        nc::set_line("");
      }
      show();
      break;
    }
    default: break;
  }
}
