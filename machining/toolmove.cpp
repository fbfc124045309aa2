// Tool moves of the milling menus: to a picked point or ramping down to it, up and down, cut
// all, jogging through the device MOTOR, taking back the last move and a new program zero.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "core/chain.h"
#include "core/display.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/cmdmenu.h"
#include "machining/chaincut.h"
#include "core/lathetool.h"
#include "machining/millmenu.h"
#include "ncout/nc.h"
#include "machining/routing.h"
#include "machining/toolmove.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
bool lathe_mode() { return NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1; }

// The tool state a caller replaced through set_tool, for a ZMOVE that moves nothing.
bool g_pending = false;
NcText<2> g_before{};

bool is_state(const char* s) { return nc::full(NCSTATE.TOOLUD) == s; }

// Picks a point, line or arc; the end nearer the pick in (x, y, z) and the record in e.
bool pick_end(const char* prompt, int16_t mode, int16_t& n, Eva& e, float& x, float& y, float& z,
              int16_t& key) {
  float px = 0.0f, py = 0.0f;
  PICKENT(fld::pad(prompt, 40), px, py, "123    ", n, e, key, mode);
  if (key != 0) return false;
  float fx, fy, fz;
  ENDSRT2(e, px, py, x, y, z, fx, fy, fz);
  return true;
}

// One line to the jog device; false when it cannot be opened or written (nothing is created).
bool jog_write(const std::string& line) {
  const std::string path = dos::host_path("MOTOR");
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY);
  if (fd < 0) return false;
  const std::string out = line + "\r\n";
  std::size_t done = 0;
  bool ok = true;
  while (done < out.size()) {
    const ssize_t k = ::write(fd, out.data() + done, out.size() - done);
    if (k < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(k);
  }
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool jog_device_opens() {
  const std::string path = dos::host_path("MOTOR");
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}
}  // namespace

namespace toolmove {
void set_tool(std::string_view state) {
  g_before = NCSTATE.TOOLUD;
  g_pending = true;
  nc::set(NCSTATE.TOOLUD, state);
}

char jog_axis(int axis) {
  static const char plain[3] = {'X', 'Y', 'Z'};
  if (axis < 0 || axis > 2) return ' ';
  const char c = SWAPAXIS.SWAPUNIT[1][static_cast<std::size_t>(axis)];
  // A format without a replacement letter leaves the axis its own name.
  return static_cast<unsigned char>(c) > 32 && static_cast<unsigned char>(c) < 127 ? c : plain[axis];
}

std::string jog_key_line(bool feed, char axis, long step) {
  return std::string(feed ? "feed:" : "move:") + axis + "," + "   " + fld::fmt_i(step, 10);
}

std::string jog_mouse_line(bool feed, char xaxis, long xstep, char yaxis, long ystep) {
  return std::string(feed ? "feed:" : "move:") + xaxis + "," + fld::fmt_i(xstep, 10) + "," + yaxis + "," +
         fld::fmt_i(ystep, 10);
}
}  // namespace toolmove

void PNTMOVE(std::string_view MODE, int16_t& IRETCOD) {
  const std::string mode(fld::rtrim(MODE));
  if (mode != "POINT MOVE" && mode != "TOOLRAMP") return;
  const bool ramp = mode == "TOOLRAMP";
  IRETCOD = ST_DONE;
  NCFILE.ADDSTR.fill(' ');
  int16_t n = 0;
  Eva e{};
  float x = 0, y = 0, z = 0;
  if (pick_end(ramp ? "INDICATE POINT TO RAMP TO" : "PICK POINT OR END-POINT TO MOVE TO", 1, n, e, x, y, z,
               IRETCOD)) {
    NCSTATE.ISRCENT = n;
    Eva move = e;
    point_x(move) = x;
    point_y(move) = y;
    point_z(move) = z;
    set_type(move, ENT_POINT);
    if (ramp) {
      if (NCMOD.ISPEED == 0 && !toolmove::ask_feed_rate(IRETCOD)) return;
      nc::set(NCSTATE.TOOLUD, "DN");
      TOOLICON(NCSTATE.TOOLUD);
      NCMOD.ZCURRENT = NCMOD.ZCUT;
      NCMOD.ITOOLDN = 1;
    }
    RDWRTCMN.IRWPNTR = NCSTATE.ISRCENT;
    NCFILE.CUTEVA = move;
    if (!ramp && NCSTATE.IZ3D == 1 && std::fabs(z - MOVDATA.ZLAST) > 1e-6f) {
      // In 3-D the point's own height is the target: the tool goes across at the higher of the
      // two heights and only then up or down (at the feed into the stock), never slanting
      // through what lies between.
      NCSTATE.IZ3D = 0;
      if (z > MOVDATA.ZLAST) nc::z_move(z, NCMOD.ISPEED, IRETCOD);
      NCMOD.ZCURRENT = MOVDATA.ZLAST;
      if (IRETCOD == ST_DONE) {
        NCFILE.CUTEVA = move;
        NCMOVE(IRETCOD);
      }
      if (IRETCOD == ST_DONE && z < MOVDATA.ZLAST)
        nc::z_move(z, z < NCMOD.ZCLEAR ? int16_t{1} : NCMOD.ISPEED, IRETCOD);
      NCSTATE.IZ3D = 1;
    } else {
      NCMOVE(IRETCOD);
    }
  }
  if (IRETCOD == ST_DONE) PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  NCACTION.IMILLATH = 0;
  NCRUN.ICUTAUTO = 0;
}

void ZMOVE(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  NcModRec& M = NCMOD;
  const MovDataRec& V = MOVDATA;
  // The state before the caller's request, given back when nothing is moved.
  NcText<2> before{};
  if (g_pending) {
    before = g_before;
  } else {
    nc::set(before, V.ZLAST < M.ZCLEAR ? "DN" : "UP");
  }
  g_pending = false;
  auto cancelled = [&](int16_t r) {
    IRETCOD = r;
    NCSTATE.TOOLUD = before;
  };
  if (is_state("UP")) {
    if (M.ZCLEAR == V.ZLAST) return;
    if (M.ISPEED == 1) {
      const int16_t r = toolmove::rate_question("WARNING: MODE = FEED RATE !  SELECT RATE");
      if (r > 10) return cancelled(r);
      if (r == 2) M.ISPEED = 0;
    }
    M.ZCURRENT = M.ZCLEAR;
    M.ZOFF = 0.0f;
    M.ITOOLDN = 0;
  } else if (is_state("DN")) {
    // The depth is taken only once the move goes ahead.
    const float target = NCSTATE.IZ3D == 0 ? M.ZCUT : M.ZCURRENT;
    if (target == V.ZLAST) {
      M.ZCURRENT = target;
      return;
    }
    if (M.ISPEED == 0) {
      const int16_t r = toolmove::rate_question("WARNING: FEED RATE IS RAPID, SELECT RATE");
      if (r > 10) return cancelled(r);
      if (r == 1) M.ISPEED = 1;
    }
    M.ZCURRENT = target;
    M.ZOFF = 0.0f;
    M.ITOOLDN = 1;
  }
  TOOLICON(NCSTATE.TOOLUD);
  MovDataRec& W = MOVDATA;
  if (M.IABINC == 0) {
    W.MOVVAL[0] = 0.0f;
    W.MOVVAL[1] = 0.0f;
    W.MOVVAL[2] = M.ZCURRENT - V.ZLAST;
  } else {
    W.MOVVAL[0] = V.XLAST - M.XABSOR + M.XTOOLDIS;
    W.MOVVAL[1] = V.YLAST - M.YABSOR + M.YTOOLDIS;
    W.MOVVAL[2] = M.ZCURRENT + M.ZTOOLDIS;
  }
  W.MOVVAL[0] *= M.XSCLFACT;
  W.MOVVAL[1] *= M.YSCLFACT;
  W.MOVVAL[2] *= M.ZSCLFACT;
  W.ICODE = M.ISPEED;
  W.NUMVAL = 3;
  NCFILE.CUTEVA.fill(0.0f);
  NCMOVE(IRETCOD);
}

void CLEARPASS(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  SLCTPTR.NUMPTR = 0;
  char answer = 'N';
  ASKYN("GO TO CLEARANCE BETWEEN PASSES ?", answer);
  if (answer == 'Q') return;
  const bool routing = NCACTION.IMORBID == 1;
  std::string routing_text;
  if (routing) {
    MORBPARM(1, IRETCOD);
    if (IRETCOD != ST_DONE) return;
    routing_text = nc::full(NCFILE.ADDSTR).substr(0, 40);
  }
  float px = 0.0f, py = 0.0f;
  for (;;) {
    const int16_t first = static_cast<int16_t>(SLCTPTR.NUMPTR + 1);
    int16_t n = 0, code = 0;
    Eva found{};
    FINDENT(px, py, "23     ", n, found, code, 4);
    const bool last = code != 0 || n == 0;
    if (last && routing) return;
    float ex = 0.0f, ey = 0.0f, ez = 0.0f;
    if (!last) {
      float fx, fy, fz;
      ENDSORT(found, 0, px, py, NCMOD.ZCURRENT, ex, ey, ez, fx, fy, fz);
    }
    Eva approach = last ? Eva{} : found;
    line_x1(approach) = px;
    line_y1(approach) = py;
    line_z1(approach) = NCMOD.ZCURRENT;
    line_x2(approach) = ex;
    line_y2(approach) = ey;
    line_z2(approach) = NCMOD.ZCURRENT;
    set_type(approach, ENT_LINE);
    line_style(approach) = 2.0f;
    direction(approach) = 1.0f;
    // A tool above the clearance (a 3-D chain drawn higher) is not taken down to it.
    if (answer == 'Y' && MOVDATA.ZLAST >= NCMOD.ZCLEAR) {
      nc::set(NCSTATE.TOOLUD, "UP");
    } else if (answer == 'Y') {
      toolmove::set_tool("UP");
      NCMOD.ISPEED = 0;
      ZMOVE(IRETCOD);
      NCMOD.ISPEED = 1;
      if (IRETCOD != ST_DONE) return;
    }
    NCSTATE.ISRCENT = n;
    if (routing) nc::set(NCFILE.ADDSTR, routing_text + std::string(30, ' '));
    NCFILE.CUTEVA = approach;
    RDWRTCMN.IRWPNTR = n;
    NCMOVE(IRETCOD);
    // A move that could not be written ends the command: the rest would not join it.
    if (IRETCOD != ST_DONE) return;
    if (last) {
      NCMOD.ISPEED = 0;
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      return;
    }
    if (answer == 'Y') {
      NCMOD.ISPEED = 1;
      toolmove::set_tool("DN");
      NCMOD.ZCURRENT = ez;
      ZMOVE(IRETCOD);
      if (IRETCOD != ST_DONE) return;
    }
    SLCTPTR.ICURSLCT = n;
    int16_t side = 1;
    CHAINSEL("CUTALL", fld::pad("", 40), 1, side, IRETCOD);
    if (IRETCOD != ST_DONE) {
      PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
      return;
    }
    NCMOD.ISPEED = 1;
    for (int16_t k = first; k <= SLCTPTR.NUMPTR; ++k) {
      if (routing && k == first) nc::set(NCFILE.ADDSTR, routing_text);
      CUTENT(SLCTPTR.IPTRS[static_cast<std::size_t>(k - 1)], answer, IRETCOD);
      if (IRETCOD != ST_DONE) return;
    }
    px = MOVDATA.XLAST;
    py = MOVDATA.YLAST;
    NCMOD.ZCURRENT = MOVDATA.ZLAST;
  }
}

void JOGTOOL(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  CLRMEN();
  QQSTR(0, PROMPTROW(), fld::pad("USE THE ARROW KEYS TO MOVE THE TOOL.    Esc. = EXIT", 66), 66,
        CURMODE.IMENCLR);
  const bool feed = NCMOD.ISPEED == 1;
  const long s = fld::nint32(std::isfinite(NCMOD.RJOGSTEP) ? NCMOD.RJOGSTEP : 0.0f);
  for (;;) {
    if (!jog_device_opens()) return;
    int16_t ie = 1, k = 0, ir = 0;
    float dx = 0.0f, dy = 0.0f;
    // One event: a key, a button or a motion.
    do {
      ir = 0;
      MOUSKEY(ie, k, dx, dy, ir);
    } while (k == 0 && dx == 0.0f && dy == 0.0f);
    if (k == KEY_ESC || k == 2) {
      IRETCOD = ST_FAILED;
      return;
    }
    std::string line;
    if (k == 0) {
      if (std::fabs(dx) > 0.001f || std::fabs(dy) > 0.001f)
        line = toolmove::jog_mouse_line(
            feed, toolmove::jog_axis(0), fld::trunc32(static_cast<double>(s) * dx * 2.0),
            toolmove::jog_axis(1), fld::trunc32(static_cast<double>(s) * dy * 2.0));
    } else {
      int axis = -1;
      long step = 0;
      switch (k) {
        case 77:
        case 54:
          axis = 0;
          step = s;
          break;
        case 75:
        case 52:
          axis = 0;
          step = -s;
          break;
        case 56:
          axis = 1;
          step = s;
          break;
        case 50:
          axis = 1;
          step = -s;
          break;
        case 72:
          axis = 2;
          step = s;
          break;
        case 80:
          axis = 2;
          step = -s;
          break;
        default: break;
      }
      if (axis >= 0) line = toolmove::jog_key_line(feed, toolmove::jog_axis(axis), step);
    }
    if (!line.empty() && !jog_write(line)) return;
  }
}

void NCSTEPBK(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  if (NCSTATE.NUMREC < 2) return;
  NCSTATE.NUMREC -= 1;
  if (NCSTATE.NUMREC < 1) return;
  NcText<70> none{};
  none.fill(' ');
  int16_t ir = 0;
  NCDISP3(-1, none, ir);
  NCFILE.ICURLN -= NCFILE.ILNINC;
  // The header follows, so that a job continued later does not take the record back.
  nc::recfile_write_header();
  DISPLAY.XLSTSHW = MOVDATA.XLAST;
  DISPLAY.YLSTSHW = MOVDATA.YLAST;
  DISPLAY.ZLSTSHW = MOVDATA.ZLAST;
  MOVDATA.IVALLST.fill(NC_NOVALUE);
  MOVDATA.ICODLST = -1000;
  // Taken back to its start lines, the job states the tool's place again, as a new job does.
  if (!nc::job_holds_moves()) nc::set_height_stated(false);
  TOOLICON(NCSTATE.TOOLUD);
  if (lathe_mode()) TOOLSHAPE(MOVDATA.XLAST, MOVDATA.YLAST, 2);
  PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
  // Highlighted (and so taken as cut by 9.CUTALL) only when the record now last cut it.
  if (NCSTATE.NUMREC > 0 && NCSTATE.ISRCENT > 0 && nc::cut_source(NCSTATE.NUMREC) == NCSTATE.ISRCENT)
    PICKLIST(PL_ADD, NCSTATE.ISRCENT, MOVDATA.XLAST, MOVDATA.YLAST);
  NCRUN.ICUTAUTO = 0;
}
