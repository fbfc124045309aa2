/*
 * Runs the utilities menu and its custom-functions submenu: renaming the drawing, saving and
 * merging it in drawing or ASCII form, DXF reading, 3-D, tool-path simulation or NC reading, the
 * lathe switch, axes, grid, standard drawings and digitizer scaling. The utilmen functions build
 * and check the file names and grid value the menus use. Every handler shares the status word
 * IRETCOD: a menu answer above 10 or a status above ST_BACK leaves the menu, and anything else
 * shows it again. A pending choice of 7 from cmdmenu::take_pending goes straight to the quit
 * question, not to the lathe switch.
 */
#include "app/utilmen.h"

#include <cmath>
#include <cctype>
#include <cstring>

#include "core/cmdmenu.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/store.h"
#include "drafting/dxfin.h"
#include "drafting/threed.h"
#include "machining/nceditor.h"
#include "machining/ncsimul.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace utilmen {

// A new name is formed exactly as a merged drawing's name, always with the .DGN extension.
std::array<char, 60> renamed(std::string_view answer) { return merge_name(answer, false); }

// The result is a fresh zero-filled 60-character field; ascii chooses .ASC instead of .DGN for
// dos::with_extension.
std::array<char, 60> merge_name(std::string_view answer, bool ascii) {
  // Taken as the start screen takes a new drawing's name: only the blanks after it go.
  std::string name(fld::rtrim(answer));
  name = dos::with_extension(name, ascii ? ".ASC" : ".DGN");
  std::array<char, 60> out{};
  fld::set_text(out, name);
  return out;
}

// The prompt keeps its length: base is cut to 23 characters so that it never runs past the closing
// parenthesis, and replace() overwrites exactly base.size() blanks from index 16, just after the
// parenthesis. For example, a base of PART1 fills indexes 16 to 20 and leaves the other 18 blanks.
std::string rename_prompt(const std::array<char, 60>& drwname) {
  std::string p = "ENTER NEW NAME (                       )";
  const std::string name = fld::get_text(drwname);
  std::string base = dos::replace_extension(name, "");
  if (base.size() > 23) base.resize(23);
  p.replace(16, base.size(), base);
  return p;
}

// False when the ASCII name does not fit the 60-character field, or when it equals, ignoring case,
// the drawing's own name. The ASCII save would then write over the drawing file itself.
bool ascii_save_name(const std::array<char, 60>& drwname, std::array<char, 60>& name) {
  const std::string asc = dgn::ascii_name(std::string_view(drwname.data(), drwname.size()));
  fld::set_text(name, asc);
  auto upper = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
  };
  return asc.size() <= name.size() && upper(asc) != upper(fld::get_text(drwname));
}

bool grid_spacing_ok(float d) { return std::isfinite(d) && d >= 0.001f; }

}  // namespace utilmen

namespace {

using cmdmenu::choose;

// The text goes through MENUBLK.MENMSG because ERRMSG is given that field. ret receives ERRMSG's
// status.
void message(std::string_view text, int16_t& ret) {
  fld::set_text(MENUBLK.MENMSG, text);
  ERRMSG(MENUBLK.MENMSG, ret);
}

std::string_view name60(const std::array<char, 60>& a) { return std::string_view(a.data(), a.size()); }

// A name typed at a question; false for a cancel or an empty answer.
bool ask_name(const char* question, std::string& answer) {
  std::string prompt = fld::pad(question, 40);
  int16_t len = 0, ret = 0;
  GETSTRG(prompt, answer, len, ret);
  return ret == 0 && len > 0 && !fld::rtrim(answer).empty();
}

// Whether a file of kind "STNDRD" exists (the test shows its message when it does not); the
// full name comes back in `name`.
bool standard_file(std::string& name) {
  int16_t ret = 0;
  GETFILE('O', "STNDRD", name, 0, ret);
  return ret == 0;
}

// DGNFILE takes the whole 60-character field as a view, so the plain name is first copied into
// one.
void merge_standard(std::string_view file, int16_t& ret) {
  std::array<char, 60> name{};
  fld::set_text(name, file);
  DGNFILE("M ", "STNDRD", name60(name), ret);
}

void file_menu(int16_t& ret) {
  cmdmenu::set_help("FILE");
  const char* items[4] = {"1.SAVE", "2.MERGE", "3.ASCI SAVE", "4.ASCI MERGE"};
  int16_t r = 0;
  // Only items 1 to 4 or an answer above 10 leave the loop; 0 or 7, for example, show the menu
  // again.
  do { r = choose(MK_CHOOSE, "THIS DRWING FILE: OPTIONS", items, 4); } while (r < 1 || (r > 4 && r <= 10));
  ret = 0;
  if (r > 10) {
    ret = r;
  } else if (r == 1) {
    DGNFILE("W ", "DRAW", name60(PATHDIR.DRWNAME), ret);
  } else if (r == 3) {
    std::array<char, 60> name{};
    if (!utilmen::ascii_save_name(PATHDIR.DRWNAME, name)) {
      message(dgn::MSG_FILE, ret);
      return;
    }
    DGNFILE("AW", "ASCII", name60(name), ret);
  } else {
    std::string answer;
    if (!ask_name("ENTER NAME OF DRAWING TO BE MERGED", answer)) return;
    const bool ascii = r == 4;
    const auto name = utilmen::merge_name(answer, ascii);
    DGNFILE(ascii ? "AM" : "M ", ascii ? "ASCII" : "DRAW", name60(name), ret);
  }
  cmdmenu::set_help("UTIL");
}

// A cancelled, empty or all-blank answer leaves PATHDIR.DRWNAME as it was; otherwise the answer
// takes its place.
void rename_drawing() {
  std::string prompt = utilmen::rename_prompt(PATHDIR.DRWNAME);
  std::string answer;
  int16_t len = 0, ret = 0;
  GETSTRG(prompt, answer, len, ret);
  if (ret != 0 || len <= 0 || fld::rtrim(answer).empty()) return;
  PATHDIR.DRWNAME = utilmen::renamed(answer);
}

// Lathe mode is switched off without any question. It cannot be switched on while 3-D is on. Once
// switched on, it stays on even when the tool library is declined or missing; a missing
// TURNTOOL.DGN sets ST_FAILED, which ends UTILMEN.
void lathe_mode(int16_t& ret) {
  if (CURMODE.ILATHXZ == 1) {
    CURMODE.ILATHXZ = 0;
    return;
  }
  if (CURSTAT.I3DSW == 1) {
    int16_t st = 0;
    message("3-D MUST BE TURNED OFF FIRST", st);
    return;
  }
  CURMODE.ILATHXZ = 1;
  char answer = 'N';
  ASKYN("LOAD TOOL LIBRARY FOR LATHE ?", answer);
  if (answer != 'Y') return;
  std::string name = "TURNTOOL.DGN";
  if (!standard_file(name)) {
    ret = ST_FAILED;
    return;
  }
  merge_standard("TURNTOOL.DGN", ret);
}

// The quit question. A save that fails keeps the drawing: the question comes again.
void quit_question(int16_t& ret) {
  for (;;) {
    const char* items[2] = {"1.SAVE+QUIT", "2.QUIT"};
    // The bar starts on saving, whatever row the menu before left it on: Enter at once must
    // never be the answer that loses the drawing.
    MENUBAR = 1;
    const int16_t r = choose(MK_CHOOSE, "QUIT THE DRAWING: SELECT OPTION", items, 2);
    if (r > 10) {
      ret = r;
      return;
    }
    if (r != 1 && r != 2) continue;
    if (r == 1) {
      int16_t st = 0;
      DGNFILE("W ", "DRAW", name60(PATHDIR.DRWNAME), st);
      // A failed save shows the question again, so the drawing is never dropped unsaved by this
      // path.
      if (st != 0) continue;
    }
    // The name is recorded so that start option 3, CONTINUE LAST DRAWING, opens this drawing next
    // time; ST_QUIT then ends the main-menu loop.
    dgn::write_last_drawing(PATHDIR.DRWNAME);
    ret = ST_QUIT;
    return;
  }
}

// "6.DRAW CNC": the tool sweep of a picked contour, or an NC program read into the drawing.
void draw_cnc(int16_t& ret) {
  for (;;) {
    const char* items[2] = {"1.SIMULATE", "2.READ CNC"};
    const int16_t r = choose(MK_CHOOSE, "SIMULATE TOOL PATH OR READ IN CNC FILE", items, 2);
    if (r > 10) {
      ret = r;
      return;
    }
    if (r != 1 && r != 2) continue;
    int16_t st = 0;
    if (r == 1) {
      TOOLSWPT("CHAIN ", st);
    } else {
      DISPLAY.IDISPLAY = 0;
      NcText<79> line{};
      line.fill(' ');
      NCSIMUL(line, st);
    }
    // Only a status above ST_BACK is passed up; a lower one leaves ret unchanged.
    if (st > ST_BACK) ret = st;
    return;
  }
}

}  // namespace

void UTILMEN(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  cmdmenu::set_help("UTIL");
  int16_t choice = cmdmenu::take_pending(3);
  if (choice == 7) {
    quit_question(IRETCOD);
    return;
  }
  // A pending choice from 0 to 10 runs once without the menu being shown; after it the menu
  // appears as usual.
  bool queued = choice >= 0 && choice <= 10;
  while (IRETCOD <= ST_BACK) {
    if (!queued) {
      const char* items[7] = {"1.CUSTOM",
                              "2.RENAME DGN",
                              "3.READ DXF",
                              "4.FILE",
                              "5.THREE-D",
                              "6.DRAW CNC",
                              CURMODE.ILATHXZ == 1 ? "7.LATHE = ON" : "7.LATHE= OFF"};
      choice = choose(MK_CHOOSE, "UTILITIES MENU", items, 7);
      if (choice > 10) {
        IRETCOD = choice;
        return;
      }
    }
    queued = false;
    // The status is reset before each command, so a command that leaves it alone continues the
    // loop.
    IRETCOD = ST_DONE;
    switch (choice) {
      case 2: rename_drawing(); break;
      case 4: file_menu(IRETCOD); break;
      case 7: lathe_mode(IRETCOD); break;
      case 3:
        DXFREAD(IRETCOD);
        cmdmenu::set_help("UTIL");
        break;
      case 5:
        THREED(IRETCOD);
        cmdmenu::set_help("UTIL");
        break;
      case 6: draw_cnc(IRETCOD); break;
      // Item 1, and any pending choice outside 2 to 7, opens the custom-functions menu. UTIL help
      // is set again after it, after DXF and after 3-D, because CUSTFUNC at least sets its own
      // topic.
      default:
        CUSTFUNC(IRETCOD);
        cmdmenu::set_help("UTIL");
        break;
    }
    // A tool library that could not be found ends the utilities menu with ST_FAILED in IRETCOD.
    if (IRETCOD == ST_FAILED && choice == 7) return;
  }
}

namespace {

// Switching the axes on also resets the view to a fixed origin and scale: -180, -160 and 2 with
// IMMINCH 0, or -21, -17 and 6 in inches. Switching them off keeps the view.
void axis_switch() {
  CURMODE.IXYAXIS = CURMODE.IXYAXIS == 1 ? 0 : 1;
  if (CURMODE.IXYAXIS == 1) {
    if (CONFIG.IMMINCH == 0) {
      CURSTAT.XORIG = -180.0f, CURSTAT.YORIG = -160.0f, CURSTAT.SCALE = 2.0f;
    } else {
      CURSTAT.XORIG = -21.0f, CURSTAT.YORIG = -17.0f, CURSTAT.SCALE = 6.0f;
    }
  }
  REDRAW(0);
}

void standard_drawing(int16_t& ret) {
  const char* items[8] = {"STD1.DGN", "STD2.DGN", "STD3.DGN", "STD4.DGN",
                          "STD5.DGN", "STD6.DGN", "STD7.DGN", "STD8.DGN"};
  for (;;) {
    const int16_t r = choose(MK_NUMBERED, "SELECT STANDARD DRAWING TO MERGE", items, 8);
    if (r > 10) {
      ret = r;
      return;
    }
    if (r < 1 || r > 8) continue;
    // standard_file may rewrite name with the full name; the merge is given the menu's plain item
    // text.
    std::string name = items[r - 1];
    if (!standard_file(name)) continue;
    merge_standard(items[r - 1], ret);
    return;
  }
}

void grid_switch(int16_t& ret) {
  CURMODE.IGRID = CURMODE.IGRID == 1 ? 0 : 1;
  if (CURMODE.IGRID == 1) {
    for (;;) {
      fld::set_text(MENUBLK.MENTITL, "ENTER GRID SPACING DISTANCE");
      fld::set_text(MENUBLK.MENITEM[0], "DISTANCE =");
      int16_t st = 0;
      MENUCALL(MK_VALUES, 1, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, st);
      // Any non-zero status cancels the grid again, and only a status above ST_BACK is passed up.
      if (st != 0) {
        CURMODE.IGRID = 0;
        if (st > ST_BACK) ret = st;
        break;
      }
      // The snap divides by the spacing: a value it cannot use is asked again.
      if (utilmen::grid_spacing_ok(MENUBLK.MENVAL[0])) {
        CURMODE.GRIDDIST = MENUBLK.MENVAL[0];
        break;
      }
      QBEEP();
    }
  }
  REDRAW(0);
}

void tablet_mode(int16_t& ret) {
  const int16_t t = CONFIG.ITBLT;
  // Only CONFIG.ITBLT values 1, 2, 4 and 5 get the scaling menu. Any other value, such as 3, which
  // INITCFG resets with MSRESET, gets only the message.
  if (t != 1 && t != 2 && t != 4 && t != 5) {
    int16_t st = 0;
    message("ERROR: DIGITIZER NOT SWITCHED ON (USE HWSETUP.EXE)", st);
    return;
  }
  const char* items[2] = {"1.DEFAULT", "2. 1 TO 1"};
  for (;;) {
    const int16_t r = choose(MK_CHOOSE,
                             CURMODE.ITABMOD == 1 ? "CURRENT DIGITIZER MODE: 1 TO 1 SCALING"
                                                  : "CURRENT DIGITIZER MODE: DEFAULT SCALING",
                             items, 2);
    if (r > 10) {
      ret = r;
      return;
    }
    if (r == 1) {
      CURMODE.ITABMOD = 0;
      return;
    }
    // One-to-one scaling also moves the view to -1, -1 at scale 3 and redraws; default scaling
    // keeps the view.
    if (r == 2) {
      CURMODE.ITABMOD = 1;
      CURSTAT.XORIG = -1.0f, CURSTAT.YORIG = -1.0f, CURSTAT.SCALE = 3.0f;
      REDRAW(0);
      return;
    }
  }
}

}  // namespace

void CUSTFUNC(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  while (IRETCOD <= ST_BACK) {
    cmdmenu::set_help("CUSTOM");
    const char* items[4] = {CURMODE.IXYAXIS == 1 ? "1.AXIS OFF" : "1.XY-AXIS ON", "2.STNDRD DGN",
                            CURMODE.IGRID == 1 ? "3.GRID OFF" : "3.GRID ON", "4.DIGITIZE"};
    const int16_t r = choose(MK_CHOOSE, "CUSTOM FUNCTIONS", items, 4);
    if (r > 10) {
      IRETCOD = r;
      return;
    }
    IRETCOD = ST_DONE;
    // Any result up to 10 other than 2, 3 and 4, including 1, toggles the axes.
    switch (r) {
      case 2: standard_drawing(IRETCOD); break;
      case 3: grid_switch(IRETCOD); break;
      case 4: tablet_mode(IRETCOD); break;
      default: axis_switch(); break;
    }
  }
}
