// The NC editor: its menu, the configured lines it adds to the job (tool changes, custom
// blocks, codes appended to the last line, macro files), the small full-screen editor of the
// recorded lines, and the tool-sweep display of a contour or of the recorded moves.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/chain.h"
#include "core/display.h"
#include "core/filesel.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/picklist.h"
#include "core/prompt.h"
#include "core/cmdmenu.h"
#include "ncout/nc.h"
#include "machining/nceditor.h"
#include "machining/ncsimul.h"
#include "machining/toolmove.h"
#include "platform/covered.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
std::string rtrim(std::string_view s) { return std::string(fld::rtrim(s)); }

}  // namespace

void NCEDMENU(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  for (;;) {
    cmdmenu::set_help("NCEDITOR");
    const char* items[9] = {"EDIT BLOCK",   "OOPS",        "TOOL CHANGE", "CUSTOM",    "ADD TO BLOCK",
                            "MACROS/TOOLS", "NEW BLOCK #", "SIMULATE",    "DNC TO LPT"};
    const int16_t n = NCACTION.ILPTINDX == 1 ? 9 : 8;
    const int16_t r = cmdmenu::choose(MK_CHOOSE, "EDITOR MENU FOR NC PROGRAM", items, n);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    if (r < 1 || r > n) continue;
    int16_t st = 0;
    switch (r) {
      case 1:
        CLRMEN();
        NCEDSCRN(st);
        break;
      case 2: NCSTEPBK(st); break;
      case 3: NCEDFUNC(fld::pad("TOOL CHANGE", 12), st); break;
      case 4: NCEDFUNC(fld::pad("CUSTOM", 12), st); break;
      case 5: NCEDFUNC(fld::pad("ADD TO BLOCK", 12), st); break;
      case 6: NCEDFUNC(fld::pad("MACROS", 12), st); break;
      case 7: {
        const char* label[1] = {"BLOCK # ="};
        float v[1] = {static_cast<float>(NCFILE.ICURLN)};
        st = cmdmenu::ask_values(MK_VALSHOWN, "ENTER NEW BLOCK NUMBER", label, 1, v);
        if (st == 0) {
          if (std::isfinite(v[0]) && v[0] >= 0.0f && v[0] <= 99999.0f)
            NCFILE.ICURLN = fld::trunc32(static_cast<double>(v[0]) - NCFILE.ILNINC);
          else
            QBEEP();
        }
        break;
      }
      case 8: TOOLSWPT("CAM   ", st); break;
      default: break;
    }
    if (st != ST_DONE && st != ST_BACK) {
      IRETCOD = st;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The full-screen editor.

namespace {
constexpr int kFirstCol = 13;
constexpr int kMaxText = 66;

struct Editor {
  int32_t cur = 0;                // record shown in the bottom row
  std::array<int16_t, 5> lens{};  // length last typed on each row
  std::array<std::array<float, 3>, 30> pts{};
  int filled = 1;                       // rows whose record is known
  int32_t erec = 0;                     // record of the edit buffer
  int ecol = kFirstCol;                 // edit point column
  double prow = 1.0, pcol = kFirstCol;  // pointer
  std::string buf;                      // edit buffer
  bool changed = false;
  bool any_change = false;
  bool marks = false;
  int mrow = 0, mcol = 0, qrow = 0, qcol = 0;  // where the marks were drawn
};

int rows_allowed(const Editor&) {
  const int32_t moves = NCSTATE.NUMREC - 1;
  return static_cast<int>(std::clamp<int32_t>(moves, 1, 5));
}

int edit_row(const Editor& e) { return static_cast<int>(e.cur - e.erec + 1); }

void xor_cell(int col, int row, int16_t colour) {
  QCMOV(static_cast<int16_t>(col), static_cast<int16_t>(row - 1));
  QCHAR(219, colour, 1);
}

void hide_marks(Editor& e) {
  if (!e.marks) return;
  if (e.mrow >= 1 && e.mrow <= 5) xor_cell(e.mcol, e.mrow, 128 + 15);
  if (e.qrow != 0) xor_cell(e.qcol, e.qrow, 128 + 7);
  e.marks = false;
}

void show_marks(Editor& e) {
  hide_marks(e);
  e.mrow = edit_row(e);
  e.mcol = e.ecol;
  if (e.mrow >= 1 && e.mrow <= 5) xor_cell(e.mcol, e.mrow, 128 + 15);
  const int pr = fld::nint32(e.prow), pc = fld::nint32(e.pcol);
  e.qrow = 0;
  if (!(pr == e.mrow && pc == e.mcol)) {
    e.qrow = pr;
    e.qcol = pc;
    xor_cell(pc, pr, 128 + 7);
  }
  e.marks = true;
}

void type_row(Editor& e, int row, const std::string& text) {
  const int16_t len = static_cast<int16_t>(std::min<std::size_t>(text.size(), kMaxText));
  int16_t n = len;
  const int16_t old = e.lens[static_cast<std::size_t>(row - 1)];
  if (old > n && old < 65) n = old;
  if (row == 1) n = 66;
  QQSTR(kFirstCol, static_cast<int16_t>(row - 1), text, n, CURMODE.IMENCLR);
  e.lens[static_cast<std::size_t>(row - 1)] = len;
}

void keep_point(Editor& e, int row) {
  e.pts[static_cast<std::size_t>(row - 1)] = {RDWRTCMN.RWVAL[0], RDWRTCMN.RWVAL[1], RDWRTCMN.RWVAL[2]};
}

// Writes a changed edit buffer back to its record; the rest of the record is read afresh, so
// that the point and state of another record read meanwhile never go into it.
void write_back(Editor& e) {
  if (!e.changed) return;
  e.changed = false;
  if (!nceditor::read_record(e.erec)) return;
  fld::set_text(RDWRTCMN.RWSTR, e.buf);
  int32_t n = e.erec;
  int16_t ir = 0;
  TPRECIO("W0", n, ir);
  if (ir != 0) {
    QBEEP();
    return;
  }
  e.any_change = true;
}

void retype_edit(Editor& e) {
  const int r = edit_row(e);
  if (r < 1 || r > 5) return;
  hide_marks(e);
  type_row(e, r, e.buf);
}

void marker_at_pointer(Editor& e) {
  const int r = std::clamp(fld::nint32(e.prow), 1, 5);
  const auto& p = e.pts[static_cast<std::size_t>(r - 1)];
  DIRMARK(1, p[0], p[1], p[2], 2);
}
}  // namespace

void NCSHOWLN(std::string_view DIR, float STEP, int32_t& IREC, std::array<int16_t, 5>& LENS,
              std::array<std::array<float, 3>, 30>& PTS) {
  (void)STEP;
  const bool up = DIR.substr(0, 2) == "UP";
  if (up && IREC <= 6) return;
  if (!up && IREC >= NCSTATE.NUMREC) return;
  for (int k = 1; k <= 5; ++k) {
    const int32_t n = up ? IREC - k : IREC + 2 - k;
    nceditor::read_record(n);
    PTS[static_cast<std::size_t>(k - 1)] = {RDWRTCMN.RWVAL[0], RDWRTCMN.RWVAL[1], RDWRTCMN.RWVAL[2]};
    const std::string text =
        nc::full(RDWRTCMN.RWSTR).substr(0, static_cast<std::size_t>(std::clamp<int>(RDWRTCMN.IRWNCH, 0, 70)));
    int16_t len = static_cast<int16_t>(std::min<std::size_t>(text.size(), kMaxText));
    int16_t nch = len;
    const int16_t old = LENS[static_cast<std::size_t>(k - 1)];
    if (old > nch && old < 65) nch = old;
    if (k == 1) nch = 66;
    QQSTR(kFirstCol, static_cast<int16_t>(k - 1), text, nch, CURMODE.IMENCLR);
    LENS[static_cast<std::size_t>(k - 1)] = len;
  }
  IREC = up ? IREC - 1 : std::min(IREC + 1, NCSTATE.NUMREC);
}

void NCEDSCRN(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  // With no move record there is nothing to edit (record 1 is the job's header).
  if (NCSTATE.NUMREC < 2) {
    QBEEP();
    return;
  }
  // The status line and the five edit rows lie over the menu title, the drawing and the NC
  // window: what they cover comes back when the editor ends.
  scr::Covered status_under, rows_under;
  status_under.keep(0, PROMPTROW(), 79);
  rows_under.keep(kFirstCol, 4, kMaxText, 5);
  fld::set_text(STATMSG.STATTXT, "POINT THE CURSOR AND CLICK");
  int16_t ir = 0;
  STATLIN(ir);
  Editor e;
  e.cur = NCSTATE.NUMREC;
  e.erec = e.cur;
  if (nceditor::read_record(e.cur)) e.buf = rtrim(nc::full(RDWRTCMN.RWSTR));
  e.lens[0] = static_cast<int16_t>(e.buf.size());
  keep_point(e, 1);
  DIRMARK(1, e.pts[0][0], e.pts[0][1], e.pts[0][2], 2);
  e.ecol = kFirstCol + static_cast<int>(e.buf.size());
  e.pcol = e.ecol;
  e.prow = 1.0;
  show_marks(e);
  for (;;) {
    int16_t ie = 0, ibut = 0, key = 0, iret = 0;
    float dx = 0, dy = 0, x = 0, y = 0;
    MENUINP(ie, ibut, key, dx, dy, x, y, iret);
    int code = 0;
    // The pointer's move in rows (up) and columns (right).
    double drow = 1.5 * dy, dcol = 3.0 * dx;
    bool arrow = false;
    if (ie == 1 && key == 0 && ibut == 1) {
      code = 1;
    } else if (ie == 1 && (ibut == 2 || ibut == 3 || ibut == 4)) {
      code = KEY_ENTER;
    } else if (ie == 1) {
      code = key;
    } else if (key != 0) {
      // Extended keys type nothing. The arrows move the pointer a row or a column and take the
      // edit point with it, as a click there would, so that every record can be edited
      // without a mouse.
      drow = key == KEY_UP ? 1.0 : key == KEY_DOWN ? -1.0 : 0.0;
      dcol = key == KEY_RIGHT ? 1.0 : key == KEY_LEFT ? -1.0 : 0.0;
      if (drow == 0.0 && dcol == 0.0) continue;
      arrow = true;
      code = 0;
    } else {
      code = 0;
    }
    if (code == 0) {
      if (drow == 0.0 && dcol == 0.0) continue;
      const int maxrow = rows_allowed(e);
      double row = e.prow + drow;
      e.pcol = std::clamp(e.pcol + dcol, static_cast<double>(kFirstCol), 78.0);
      hide_marks(e);
      if (row > 5.0 + 0.5 && e.cur - 5 >= 2) {
        write_back(e);
        NCSHOWLN("UP", 1.0f, e.cur, e.lens, e.pts);
        e.filled = 5;
      } else if (row < 0.5 && e.cur < NCSTATE.NUMREC) {
        write_back(e);
        NCSHOWLN("DN", 1.0f, e.cur, e.lens, e.pts);
        e.filled = 5;
      }
      e.prow = std::clamp(row, 1.0, static_cast<double>(maxrow));
      const int pr = fld::nint32(e.prow);
      while (e.filled < pr) {
        ++e.filled;
        const int32_t n = e.cur - e.filled + 1;
        nceditor::read_record(n);
        std::string text = rtrim(nc::full(RDWRTCMN.RWSTR));
        type_row(e, e.filled, text);
        keep_point(e, e.filled);
      }
      show_marks(e);
      marker_at_pointer(e);
      if (!arrow) continue;
      code = 1;
    }
    const int pr = fld::nint32(e.prow), pc = fld::nint32(e.pcol);
    const bool on_edit = pr == edit_row(e) && pc == e.ecol;
    if (arrow && on_edit) continue;  // against the edge: nowhere to go
    if (code == 1 && !on_edit) {
      write_back(e);
      e.erec = e.cur - pr + 1;
      e.ecol = pc;
      e.buf.clear();
      if (nceditor::read_record(e.erec)) e.buf = rtrim(nc::full(RDWRTCMN.RWSTR));
      show_marks(e);
      continue;
    }
    if (code == KEY_ENTER || code == KEY_ESC) break;
    const int i = e.ecol - kFirstCol;  // index of the character at the edit point
    if (code == 8 || code == 1) {
      const int del = code == 8 ? i - 1 : i;
      if (del >= 0 && del < static_cast<int>(e.buf.size())) {
        e.buf.erase(static_cast<std::size_t>(del), 1);
        if (code == 8 && e.ecol > kFirstCol) --e.ecol;
        e.changed = true;
        retype_edit(e);
      }
      show_marks(e);
      continue;
    }
    if (code != 9 && (code < 32 || code > 255)) continue;
    if (i < kMaxText && static_cast<int>(e.buf.size()) < kMaxText) {
      if (static_cast<int>(e.buf.size()) < i) e.buf.resize(static_cast<std::size_t>(i), ' ');
      e.buf.insert(e.buf.begin() + i, static_cast<char>(code));
      ++e.ecol;
      e.changed = true;
      retype_edit(e);
    } else {
      QBEEP();
    }
    show_marks(e);
  }
  hide_marks(e);
  write_back(e);
  // The marker goes first: it is drawn by exclusive-or into the drawing the rows give back.
  DIRMARK(1, 0.0f, 0.0f, 0.0f, 0);
  std::fill(std::begin(STATMSG.STATTXT), std::end(STATMSG.STATTXT), ' ');
  if (!status_under.put_back()) STATLIN(ir);
  if (!rows_under.put_back())
    for (int row = 4; row <= 5; ++row)
      QQSTR(kFirstCol, static_cast<int16_t>(row - 1), "", e.lens[static_cast<std::size_t>(row - 1)],
            CURMODE.IMENCLR);
  // The NC window shows the job's last three lines again, as they now read (the window's newest
  // line last, which shows all three).
  NcText<70> l{};
  l.fill(' ');
  const int16_t modes[3] = {2, 11, 12};
  for (int k = 2; k >= 0; --k) {
    const int32_t n = NCSTATE.NUMREC - k;
    NcText<70> t = l;
    if (n >= 2 && nceditor::read_record(n)) t = RDWRTCMN.RWSTR;
    if (k == 0) nc::set_line(rtrim(nc::full(t)));
    NCDISP3(modes[k], t, ir);
  }
  if (e.any_change) nc::forget_modal();
}
