// The print program: one drawing per run, chosen through the hand-over files or the file
// window, set up on a text screen (paper, scale, calibration) and rendered as printer-dot line
// segments into the printer kit's dump file.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

// The print page: drawing coordinates of the page origin and of its upper-right corner, the
// printer dots per drawing unit horizontally and the vertical dots per horizontal dot.
struct PrntStatRec {
  float PXORIG = 0.0f;
  float PYORIG = 0.0f;
  float PSCL = 0.0f;
  float PRASPRAT = 0.0f;
  float PRXUR = 0.0f;
  float PRYUR = 0.0f;
};
static_assert(sizeof(PrntStatRec) == 24, "the print page record is 24 bytes");
extern PrntStatRec PRNTSTAT;

// The calibration ratios of PRINT.CFG (1.0 each until a file is read).
struct PrintCfgRec {
  float XRAT = 1.0f;
  float YRAT = 1.0f;
};
extern PrintCfgRec PRINTCFG;

// The whole run of the print program; returns the exit status (0, or 1 when the drawing could
// not be read).
int HARDCOPY();

// Reads a binary drawing file into the tables (view, unit, texts, records, 3-D view).
// IRETCOD 0, or -1 after a read error (the message is shown).
void READFIL(std::string_view FILENAME, int16_t& IRETCOD);

// The set-up screen. IPAPSIZ in and out (1 the 8.5-inch paper, 2 the 11-inch paper); ISCLOPT
// out: 1 scale 1 : 1, 2 the scale filed in the drawing, 4 a typed scale. IRETCOD 0 when a scale
// option was chosen, 13 when the operator quit.
void PRSETUP(int16_t& ISCLOPT, int16_t& IPAPSIZ, int16_t& IRETCOD);

// Sets up the page for the scale option and prints every visible record.
void PRNTSUB(int16_t ISCLOPT, int16_t IPAPSIZ, int16_t& IRETCOD);
// Prints one record (points, lines, arcs; texts and dimensions through their printers).
void PRINTEN(const Eva& VAL, int16_t IPEN);
// The one way to the printer kit: 3-D view, page clip, dots, solid or dashed by field 9.
void PRCLIPR(const Eva& EVA, int16_t& IRETCOD);

// Texts and dimensions on the page: every stroke a drawing-unit segment through PRCLIPR.
void PRNTTXT(const Eva& VAL, int16_t IDRWDEL);
void PRNTREAL(std::string_view INSTR, float XC, float YC, float ORNT, float CHRSZE, int16_t IDRWDEL);
void PRNTDIM(const Eva& VAL, int16_t IPEN);

namespace prnt {
constexpr const char* MSG_READ = "ERROR ENCOUNTERED READING THIS FILE, CAN NOT CONTINUE";
constexpr const char* MSG_LASTDGN = "Error with file LSTDGN.REC (Has name of last drawing)";
constexpr const char* MSG_SITREX_LONG = "SITREX.DAT: A LINE IS LONGER THAN 60 CHARACTERS, NOT USED";
constexpr const char* MSG_PATH_LONG = "GEOMETRY PATH AND DRAWING NAME LONGER THAN 60 CHARACTERS";
constexpr const char* MSG_HIT = "HIT RETURN";

// The page set-up of PRNTSUB without the console: unit, paper, origin and scale into PRNTSTAT
// (PSCL holds the calibration ratio on entry). rnewscl is the scale factor of the option.
void page_setup(int16_t isclopt, int16_t ipapsiz, float rnewscl);
// The page clip window is set from PRNTSTAT at the next segment (PRNTSUB does this for each
// print).
void reset_page_clip();
// Reads a real number typed on the console at the cursor, echoed there; Backspace edits, Enter
// ends. Typed without a period its last five digits are decimals. False when what was typed is
// not a number.
bool read_real(double& value);
// The accepted range of a typed print scale.
constexpr double SCALE_MIN = 0.0001, SCALE_MAX = 10000.0;
// The calibration ratios PRINT.CFG may hold: finite, above 0 and at most this (a measured size
// of 0.1 inch for the 6 inches asked for); others count as unreadable.
constexpr float RATIO_MAX = 60.0f;
// SITREX.DAT's lines: the drawing name and the geometry path into their 60-character fields.
// A file of fewer than two lines names nothing; a line too long for its field is not used.
enum class Sitrex { ok, missing, too_long };
Sitrex parse_sitrex(const std::vector<std::string>& lines, std::array<char, 60>& drwname,
                    std::array<char, 60>& geopath);
// EXITSTAT.REC in the current folder asks for the last drawing with anything but "XXXX"; it is
// then set back to "XXXX". False when it does not ask (or cannot be set back).
bool exitstat_asks();
// PRINT.CFG's ratios into PRINTCFG; false, with PRINTCFG unchanged, when the file is missing,
// short or holds ratios that cannot be used.
bool read_print_cfg();
// Shows a message line and waits for a key.
void message(std::string_view text, int16_t row);
}  // namespace prnt
