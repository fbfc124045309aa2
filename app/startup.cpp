#include "app/startup.h"

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/cadmain.h"
#include "core/mainmen.h"
#include "core/cursor.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/filesel.h"
#include "core/font.h"
#include "core/menu.h"
#include "core/mouse.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/records.h"
#include "core/store.h"
#include "core/view.h"
#include "drafting/dxfin.h"
#include "ncout/nc.h"
#include "core/txtparm.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

CfgXtraRec CFGXTRA;

namespace {
bool g_first_start = true;
// CAD.CFG held values no setting can take (mended at the last drawing start), and whether the
// operator has been told so in this run: once is enough, the file stays as it is until the
// configuration editor saves it.
bool g_cfg_damaged = false;
bool g_cfg_told = false;

void text_at(int16_t col, int16_t row, const std::string& s, int16_t colour) {
  QCMOV(col, row);
  for (char c : s) QTYPE(static_cast<unsigned char>(c), colour);
}

// A name that is a folder could never be saved to: it names no drawing, and the start screen
// comes as without MENU.INI.
bool menu_ini_drawing() {
  std::vector<std::string> lines;
  if (!dos::read_lines("MENU.INI", lines)) return false;
  std::string name;
  if (!startup::menu_ini_name(lines, name)) return false;
  if (dos::is_directory(fld::rtrim(dgn::full_name("DRAW", name)))) return false;
  fld::set_text(PATHDIR.DRWNAME, name);
  return true;
}

void start_screen_text() {
  QSMODE(3);
  QCLEAR(0, 15);
  const char* banner[] = {
      "D R A F T M I L L",
      "",
      "Drafting, milling, turning and wire cutting",
      "",
      "Welcome. Choose how to start below.",
      "",
      "Drawings, NC formats and settings are kept in this folder.",
  };
  int16_t row = 23;
  for (const char* line : banner) {
    const std::string s(line);
    text_at(static_cast<int16_t>((80 - static_cast<int>(s.size())) / 2), row--, s, 15);
  }
  text_at(21, 10, "****   START OPTIONS   ****", 15);
  text_at(21, 9, "1.START NEW DRAWING", 15);
  text_at(21, 8, "2.CONTINUE EXISTING DRAWING", 15);
  text_at(21, 7, "3.CONTINUE LAST DRAWING", 15);
  text_at(21, 6, "4.LOAD DXF OR AUTOCAD DXF DRAWING", 15);
  text_at(1, 0, "QUIT = Q", 15);
}
}  // namespace

namespace startup {
void reset_first_start() {
  g_first_start = true;
  g_cfg_told = false;
}

// Only the first 60 characters of a line count; the first line with "DGN=" in column 1 names
// the drawing, upper-cased. A line that names nothing once the NULs and blanks that pad it are
// taken off is no name.
bool menu_ini_name(const std::vector<std::string>& lines, std::string& name) {
  for (const auto& full : lines) {
    const std::string line = full.substr(0, 60);
    if (line.compare(0, 4, "DGN=") != 0) continue;
    std::string named = line.substr(4);
    // NUL bytes may only pad the name: one inside it would name another file on the host.
    const std::size_t nul = named.find('\0');
    if (nul != std::string::npos) {
      if (named.find_first_not_of(std::string_view("\0 ", 2), nul) != std::string::npos) return false;
      named.erase(nul);
    }
    if (named.find_first_not_of(' ') == std::string::npos) return false;
    name = named;
    for (auto& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return true;
  }
  return false;
}

bool screen_table(int16_t iscrn, float& pixpmm, int16_t& ihorres, int16_t& iverres) {
  switch (iscrn) {
    case 20:
      pixpmm = 3.0f;
      ihorres = 720;
      iverres = 348;
      return true;
    case 4:
    case 5:
    case 13:
      pixpmm = 1.5f;
      ihorres = 319;
      iverres = 199;
      return true;
    case 6:
    case 14:
      pixpmm = 3.0f;
      ihorres = 639;
      iverres = 199;
      return true;
    case 15:
    case 16:
      pixpmm = 3.0f;
      ihorres = 639;
      iverres = 349;
      return true;
    case 18:
      pixpmm = 3.0f;
      ihorres = 639;
      iverres = 480;
      return true;
    default: return false;
  }
}

void apply_cadcfg(const cadcfg::Slots& v) {
  auto slot = [&](int k) { return v[static_cast<std::size_t>(k - 1)]; };
  auto nint = [&](int k) { return fld::nint16(slot(k)); };
  const int16_t card = nint(cadcfg::GRAPHICS_CARD);
  switch (card) {
    case 1: CONFIG.ISCRN = 16; break;
    case 2: CONFIG.ISCRN = 6; break;
    case 3: CONFIG.ISCRN = 14; break;
    case 4: CONFIG.ISCRN = 18; break;
    case 5:
      CONFIG.ISCRN = 18;
      CURMODE.IBLCKWHT = 1;
      break;
    default: {
      // A mode number without a row in the screen table would leave the screen geometry
      // undefined; it counts as the first card.
      float p = 0.0f;
      int16_t h = 0, w = 0;
      CONFIG.ISCRN = screen_table(card, p, w, h) ? card : 16;
      break;
    }
  }
  // A zero or non-finite aspect ratio or scale would divide by zero in every view mapping.
  const float asp = slot(cadcfg::ASPECT);
  CURSTAT.ASPRAT = (std::isfinite(asp) && asp > 0.0f) ? asp : 1.25f;
  CURMODE.IBCKCLR = static_cast<int16_t>(nint(cadcfg::SCREEN_COLOUR) - 1);
  CURMODE.IMENCLR = static_cast<int16_t>(nint(cadcfg::MENU_COLOUR) - 1);
  CURMODE.IHICOLR = static_cast<int16_t>(nint(cadcfg::HILITE_COLOUR) - 1);
  CURMODE.ICURCLR = static_cast<int16_t>(nint(cadcfg::ENTITY_COLOUR) - 1);
  CURSTAT.ICURFNT = nint(cadcfg::LINE_STYLE);
  int16_t dev = static_cast<int16_t>(nint(cadcfg::INPUT_DEVICE) - 1);
  CONFIG.IKURTA = 0;
  if (dev == 1)
    dev = 3;
  else if (dev == 3)
    dev = 1;
  else if (dev == 5)
    CONFIG.IKURTA = 1;
  CONFIG.ITBLT = dev;
  CONFIG.IMMINCH = static_cast<int16_t>(nint(cadcfg::UNITS) - 1);
  CURMODE.IXYAXIS = static_cast<int16_t>(nint(cadcfg::AXIS) - 1);
  CURSTAT.MOUSPCTG = nint(cadcfg::MOUSE_SPEED);
  if (CURSTAT.MOUSPCTG < 30) CURSTAT.MOUSPCTG = 120;
  CURMODE.IFILTIM = nint(cadcfg::AUTOSAVE);
  const float scl = slot(cadcfg::SCALE);
  if (std::isfinite(scl) && scl >= 0.0001f && scl <= 1000.0f) CURSTAT.SCALE = scl;
  const float xo = slot(cadcfg::X_CORNER), yo = slot(cadcfg::Y_CORNER);
  if (std::isfinite(xo) && std::isfinite(yo)) {
    CURSTAT.XORIG = xo;
    CURSTAT.YORIG = yo;
  }
  // A gap that is not a number would never join two ends; it gets the smallest gap instead.
  const float gap = slot(cadcfg::CHAIN_GAP);
  CURMODE.CHAINGAP = (gap >= 1.0e-5f) ? gap : 1.0e-5f;
  CFGXTRA.ICFG20 = nint(cadcfg::EXTRA20);
  CFGXTRA.ICFG21 = nint(cadcfg::EXTRA21);
  CFGXTRA.CFG22 = slot(cadcfg::EXTRA22);
  CFGXTRA.CFG23 = slot(cadcfg::EXTRA23);
}

void clear_stale_saves() {
  dos::clear_stale_saves_at_start();
  // The drawing last quit and the NC job last finished may lie in folders of their own, which
  // their saves went to.
  std::array<char, 60> drawing{};
  if (dgn::read_last_drawing(drawing)) dos::clear_stale_saves_beside(fld::get_text(drawing));
  dos::clear_stale_saves_beside(nc::last_job_name());
}
}  // namespace startup

void STARTSCR(int16_t& iretcod) {
  iretcod = ST_DONE;
  CONFIG.ITBLT = 3;
  CONFIG.IMMINCH = 1;
  CURSTAT.ASPRAT = 1.25f;
  CONFIG.ISTRTOPT = 0;
  fld::set_text(PATHDIR.DRWNAME, "");
  fld::set_text(PATHDIR.GEOPATH, "");
  if (g_first_start) {
    g_first_start = false;
    if (menu_ini_drawing()) return;
  }
  start_screen_text();
  for (;;) {
    text_at(5, 2, "SELECT START OPTION #", 15);
    int16_t flag = 0, key = 0;
    QINKEY(flag, key);
    if (flag == 1 && (key == 'q' || key == 'Q' || key == KEY_CTRLQ)) {
      iretcod = ST_BACK;
      return;
    }
    if (flag == 1 && key >= '1' && key <= '4') {
      CONFIG.ISTRTOPT = static_cast<int16_t>(key - '0');
      return;
    }
    QBEEP();
  }
}

void INITCFG(int16_t& iretcod) {
  iretcod = ST_DONE;
  CURSTAT.XORIG = -12.0f;
  CURSTAT.YORIG = -10.0f;
  CURSTAT.SCALE = 3.0f;
  CURSTAT.ICURFNT = 1;
  CURSTAT.ASPRAT = 1.25f;
  CURSTAT.MOUSPCTG = 100;
  fld::set_text(CURSTAT.FONTFILE, "FONTS\\ROMAN.FNT");
  CURMODE.IFILTIM = 20;
  CURMODE.ICURCLR = 7;
  CURMODE.IBCKCLR = 0;
  CURMODE.IMENCLR = 7;
  CURMODE.IHICOLR = 11;
  CURMODE.IPICKCLR = 12;
  CURMODE.ICRSON = 1;
  CURMODE.IMENU = 1;
  CURMODE.IXYAXIS = 1;
  // Without a configuration file two ends still join when they meet within the smallest gap.
  CURMODE.CHAINGAP = 1.0e-5f;

  std::string cfgname = "CAD.CFG";
  cadcfg::Slots slots{};
  g_cfg_damaged = false;
  if (const int n = cadcfg::read(cfgname, slots); n >= 30) {
    // A value no setting can take (not a number, or far beyond its limits) would leave a
    // screen without menu or colours: it takes the value of a new file instead.
    g_cfg_damaged = cadcfg::mend(slots, n) > 0;
    startup::apply_cadcfg(slots);
  }

  PREVVIEW.XPREV = CURSTAT.XORIG;
  PREVVIEW.YPREV = CURSTAT.YORIG;
  PREVVIEW.SCLPREV = CURSTAT.SCALE;

  const float runit = CONFIG.IMMINCH == 1 ? 25.4f : 1.0f;
  CURMODE.IVRFDEC = CONFIG.IMMINCH == 1 ? 4 : 3;
  CONFIG.IPLOT = 1;
  startup::screen_table(CONFIG.ISCRN, CURSTAT.PIXPMM, CONFIG.IHORRES, CONFIG.IVERRES);
  CURSTAT.PIXPMM *= runit;
  CURSTAT.XUR = static_cast<float>(CONFIG.IHORRES) / CURSTAT.PIXPMM;
  CURSTAT.YUR = static_cast<float>(CONFIG.IVERRES) / CURSTAT.PIXPMM * CURSTAT.ASPRAT;

  CHRFNT();

  TXTPARM.TXTSIZE = 0.3f / runit;
  TXTPARM.TXTANG = 0.0f;
  TXTPARM.NDECIM = 3;
  fld::set_text(TXTPARM.TXTMODE, "C ");
  TXTPARM.DIMSCL = 1.0f;
  DELCOUNT.NDELLAST = 0;
  fld::set_text(MENUBLK.MENPAGE, "");

  INITSTUB(iretcod);
  if (iretcod != ST_DONE) return;

  CURSDAT.CURPX = static_cast<float>(CONFIG.IHORRES / 2);
  CURSDAT.CURPY = static_cast<float>(CONFIG.IVERRES / 2);

  if (CONFIG.ITBLT == 3 || CONFIG.IKURTA == 1) {
    MSRESET();
  } else if (CONFIG.ITBLT == 1 || CONFIG.ITBLT == 2 || CONFIG.ITBLT == 4) {
    DIGINIT();
  }

  CURMODE.IXMENADD = 0;
  if (CURMODE.IMENU == 1) CURMODE.IXMENADD = CONFIG.ISCRN == 20 ? 112 : 100;
  CONFIG.IHORRES = static_cast<int16_t>(CONFIG.IHORRES - CURMODE.IXMENADD);
}

namespace {
// The drawing named by DRWNAME can be opened.
bool drawing_exists() {
  std::string name = fld::get_text(PATHDIR.DRWNAME);
  int16_t st = 0;
  GETFILE('O', "DRAW", name, -1, st);
  return st == 0;
}
}  // namespace

namespace {
void establish_drawing(int16_t& iretcod);
}  // namespace

// The drawing, and then, on its screen, word of a damaged CAD.CFG.
void STARTDWG(int16_t& iretcod) {
  establish_drawing(iretcod);
  if (iretcod != ST_DONE || !g_cfg_damaged || g_cfg_told) return;
  g_cfg_told = true;
  int16_t st = 0;
  ERRMSG(cadcfg::MSG_DAMAGED, st);
}

namespace {
void establish_drawing(int16_t& iretcod) {
  iretcod = ST_DONE;
  const int16_t opt = CONFIG.ISTRTOPT;
  if (opt == 1 || opt == 5) REDRAW(0);

  if (opt == 4) {
    char mode = ' ';
    DXFIN(mode, iretcod);
    return;
  }

  if (opt == 1) {
    for (;;) {
      std::string prompt = "ENTER DRAWING NAME";
      std::string text;
      int16_t len = 0;
      GETSTRG(prompt, text, len, iretcod);
      if (iretcod != ST_DONE) return;
      std::string name(fld::rtrim(text));
      if (name.empty()) {
        iretcod = ST_BACK;
        return;
      }
      name = dos::with_extension(name, ".DGN");
      fld::set_text(PATHDIR.DRWNAME, name);
      if (!drawing_exists()) return;
      QBEEP();
      QBEEP();
      QBEEP();
      char answer = 'N';
      ASKYN(fld::pad(name, 13).substr(0, 13) + "ALREADY EXISTS! OVERWRITE ?", answer);
      if (answer == 'Y') return;
    }
  }

  for (;;) {
    if (opt == 2) {
      fld::set_text(PATHDIR.DIRECTRY, "");
      std::string chosen;
      int16_t rcode = 0;
      SELECT_FILE({"*.DGN "}, 0, chosen, rcode, 60);
      if (rcode != 1) {
        iretcod = ST_BACK;
        return;
      }
      fld::set_text(PATHDIR.DRWNAME, chosen);
    } else if (opt == 3) {
      if (!dgn::read_last_drawing(PATHDIR.DRWNAME)) {
        ERRMSG("Error with file LSTDGN.REC (Has name of last drawing)", iretcod);
        return;
      }
    }
    // Load options 2, 3, 0 and 5.
    if (!drawing_exists()) {
      if (opt == 2) continue;
      if (opt == 0) {
        REDRAW(0);
        iretcod = ST_DONE;
        return;
      }
      iretcod = ST_FAILED;
      return;
    }
    DGNFILE("M ", "DRAW", std::string_view(PATHDIR.DRWNAME.data(), PATHDIR.DRWNAME.size()), iretcod);
    return;
  }
}
}  // namespace
