// The tool-sweep display: a picked contour or the job's recorded moves drawn with the width of
// the tool. Kept apart from the editor, since the utilities menu uses it without a job.
#include <cmath>
#include <string>

#include "core/chain.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/cmdmenu.h"
#include "ncout/nc.h"
#include "machining/nceditor.h"
#include "machining/ncsimul.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
// Starts at 0 and is offered as the menu default on each call; only a value that passes
// distance_ok replaces it.
float g_diameter = 0.0f;  // tool diameter of the sweep display, kept between calls

// Loads record n of the job's record file into RDWRTCMN (RWVAL, RWSTR, IRWPNTR); true only when
// TPRECIO reports status 0.
bool read_record(int32_t n) {
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  return ir == 0;
}
}  // namespace

namespace {
// Takes e by value, so the widened copy never reaches the drawing; draws it once with mode 0, then
// again at the tool width: type 2 in one call, type 3 as chords, any other type not at all.
void show_wide(Eva e, float diameter) {
  DRAWENT(e, 0);
  line_width(e) = diameter;  // a line is drawn as a band; an arc by the chords below
  colour_no(e) = static_cast<float>(CURMODE.ICURCLR);
  const int t = ENTTYP(e);
  if (t == 2) {
    DRAWENT(e, 1);
    return;
  }
  if (t != 3) return;
  double a0 = arc_start(e), a1 = arc_end(e);
  if (!std::isfinite(a0) || !std::isfinite(a1)) return;
  // Angles more than 1e4 apart are left undrawn, which also bounds the wrap loop below to about
  // 1592 turns of 2π.
  if (std::fabs(a1 - a0) > 1.0e4) return;
  while (a1 <= a0) a1 += 2.0 * PI_D();
  // For a0 = 5.5 and a1 = 0.5, a1 becomes 6.783 and the sweep 1.283 radians.
  double sweep = a1 - a0;
  double start = a0;
  // Direction -1 walks from the end angle back by the same amount, so the chords run in the arc's
  // direction of travel.
  if (fld::nint16(direction(e)) == -1) {
    start = a1;
    sweep = -sweep;
  }
  // The radius is passed in screen pixels (scaled by SCLPIXX) together with the absolute sweep.
  const int16_t n =
      arc_chord_count(static_cast<double>(CURSTAT.SCLPIXX) * arc_radius(e), std::fabs(sweep), 0.45);
  // Each chord takes the arc's colour and layer, so the band matches the arc it replaces.
  Eva chord{};
  set_type(chord, ENT_LINE);
  line_width(chord) = diameter;
  colour_no(chord) = colour_no(e);
  layer_no(chord) = layer_no(e);
  float x0, y0, z0;
  ARCPT(e, static_cast<float>(start), x0, y0, z0);
  // Point j lies at start + j·sweep/n, so the last chord ends on the arc's far end; with n at 0
  // nothing is drawn.
  for (int j = 1; j <= n; ++j) {
    float x1, y1, z1;
    ARCPT(e, static_cast<float>(start + j * sweep / n), x1, y1, z1);
    line_x1(chord) = x0, line_y1(chord) = y0, line_z1(chord) = z0;
    line_x2(chord) = x1, line_y2(chord) = y1, line_z2(chord) = z1;
    DRAWENT(chord, 1);
    x0 = x1, y0 = y1, z0 = z1;
  }
}
}  // namespace

// Asks for the diameter until distance_ok accepts it (a menu status ends the command), then draws
// either a chosen chain ("CHAIN") or every recorded move of the job.
void TOOLSWPT(std::string_view MODE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  for (;;) {
    const char* label[1] = {"DIAMETER ="};
    float v[1] = {g_diameter};
    const int16_t st = cmdmenu::ask_values(MK_VALSHOWN, "ENTER TOOL DIAMETER", label, 1, v);
    if (st != 0) {
      IRETCOD = st;
      return;
    }
    if (!cmdmenu::distance_ok(v[0])) {
      QBEEP();
      continue;
    }
    g_diameter = v[0];
    break;
  }
  const bool chain = fld::rtrim(MODE) == "CHAIN";
  int32_t n = 0;
  if (chain) {
    SLCTPTR.NUMPTR = 0;
    int16_t side = 1, ir = 0;
    CHAINSEL("DIREC ", fld::pad("OFFSET: INDICATE START OF CONTOUR", 40), 0, side, ir);
    if (ir != 0) {
      IRETCOD = ir;
      SLCTPTR.NUMPTR = 0;
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      return;
    }
    n = SLCTPTR.NUMPTR;
  } else {
    // Record 1 is the header, so the loop reads records 2..NUMREC; with NUMREC 5 that is four
    // records, 2 to 5.
    n = NCSTATE.NUMREC - 1;
  }
  // Reading the recorded lines back must not change what the next block writes.
  const int16_t kept_codlst = MOVDATA.ICODLST, kept_four = NCACTION.I4AXIS, kept_xya = DISPLAY.IXYA;
  int16_t code = 0;
  std::array<float, 10> values{};
  float px = 0, py = 0, pz = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (chain) {
      Eva e{};
      GETENT(SLCTPTR.IPTRS[static_cast<std::size_t>(i - 1)], e);
      show_wide(e, g_diameter);
      continue;
    }
    // A record that cannot be read ends the sweep there.
    if (!read_record(i + 1)) break;
    const float x = RDWRTCMN.RWVAL[0], y = RDWRTCMN.RWVAL[1], z = RDWRTCMN.RWVAL[2];
    NcText<79> line{};
    fld::set_text(line, nc::full(RDWRTCMN.RWSTR));
    int16_t slot = 0, ir = 0;
    NCPARSE(line, code, values, slot, ir);
    // Code 1 is drawn from the previous record's end; before the first record that is (0, 0, 0).
    if (ir == 0 && code == 1) {
      Eva l = make_line(px, py, pz, x, y, z);
      direction(l) = 1.0f;
      show_wide(l, g_diameter);
    } else if (ir == 0 && (code == 2 || code == 3)) {
      const int src = RDWRTCMN.IRWPNTR;
      if (nc::source_entity_usable(src)) {
        Eva a{};
        GETENT(static_cast<int16_t>(src), a);
        if (ENTTYP(a) == 3) {
          arc_cz(a) = z;
          show_wide(a, g_diameter);
        }
      }
    }
    // Every record read, parsed or not, becomes the start of the next line.
    px = x, py = y, pz = z;
  }
  MOVDATA.ICODLST = kept_codlst;
  NCACTION.I4AXIS = kept_four;
  DISPLAY.IXYA = kept_xya;
  // The chain selection and pick marks are cleared so that no later command takes them up.
  SLCTPTR.NUMPTR = 0;
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
}
