// The set-up screen: paper width, scale mode and the printer calibration kept in PRINT.CFG.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/mainmen.h"
#include "core/pathdir.h"
#include "print/print.h"
#include "print/writec.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/le.h"
#include "platform/screen.h"

PrintCfgRec PRINTCFG;

namespace {
void at(int16_t col, int16_t row, std::string_view text) {
  QCMOV(col, row);
  WRITEC(text);
}

// The key a prompt text stands for: its first character after the prompt hook.
char hook_key(const char* text) {
  char line[80];
  std::memset(line, ' ', sizeof line);
  std::memcpy(line, text, std::strlen(text));
  int16_t m = 80;
  PROMPGET(line, m);
  return line[0];
}

std::string cfg_name() { return dgn::full_name("CONFIG", "PRINT.CFG"); }

// Ratios that give a usable page: finite, above 0, no larger than a calibration can make them,
// and an aspect ratio that is finite too.
bool usable(float x, float y) {
  if (!std::isfinite(x) || !std::isfinite(y) || !(x > 0.0f) || !(y > 0.0f)) return false;
  if (x > prnt::RATIO_MAX || y > prnt::RATIO_MAX) return false;
  const float asp = y / x * 1.66666f;
  return std::isfinite(asp) && asp > 0.0f;
}

}  // namespace

bool prnt::read_print_cfg() {
  std::vector<uint8_t> b;
  if (!dos::read_file(cfg_name(), b) || b.size() < 8) return false;
  le::Reader r(b);
  const float x = r.f32(), y = r.f32();
  if (r.failed() || !usable(x, y)) return false;
  PRINTCFG.XRAT = x;
  PRINTCFG.YRAT = y;
  return true;
}

namespace {
bool write_cfg() {
  le::Writer w;
  w.f32(PRINTCFG.XRAT);
  w.f32(PRINTCFG.YRAT);
  return dos::write_file(cfg_name(), w.data());
}

// One measured size typed after its label; asked again until it reads as a number.
double ask_size(const char* label, int16_t row) {
  for (;;) {
    at(10, row, fld::pad(label, 69));
    QCMOV(static_cast<int16_t>(10 + std::strlen(label)), row);
    double v = 0.0;
    if (prnt::read_real(v)) return v;
    QBEEP();
  }
}

// The calibration screen. False when PRINT.CFG could not be written: the new ratios then hold
// for this run only.
bool calibrate() {
  QSMODE(scr::MODE_TEXT40);
  static const struct {
    int16_t row;
    const char* text;
  } lines[] = {{24, "TO SET YOUR PRINTER SCALE DO THE FOLLOWING:"},
               {23, "IN THE CAD MAKE A DRAWING OF A 6\" x 6\" SQUARE"},
               {21, "NEXT: SAVE THIS DRAWING AND PRINT IT WITH"},
               {20, "X AND Y BELOW BOTH SET TO 6.0"},
               {18, "NEXT MEASURE ON THE PRINT THE ACTUAL X SIZE"},
               {17, "(HORIZONTAL) AND ENTER BELOW."},
               {16, "ALSO MEASURE ON THE PRINT THE Y SIZE AND"},
               {15, "ENTER IT BELOW (ALWAYS USE A PERIOD IN YOUR"},
               {14, "SIZE."}};
  for (const auto& l : lines) at(10, l.row, l.text);
  double xs = 0.0, ys = 0.0;
  for (;;) {
    xs = ask_size("X SIZE = ", 12);
    ys = ask_size("Y SIZE = ", 10);
    if (xs >= 0.1 && ys >= 0.1) break;
    QBEEP();
    at(10, 5, "ONE OF THE DIMENSIONS IS TOOL SMALL,");
    at(10, 4, "TRY AGAIN !  (YOU MUST USE A PERIOD)");
  }
  PRINTCFG.XRAT = static_cast<float>(6.0 / xs);
  PRINTCFG.YRAT = static_cast<float>(6.0 / ys);
  return write_cfg();
}

// The file's message stands on two rows of its own between the welcome and the toggle line:
// over the toggle line and the paper item it would cut both.
constexpr int16_t kMessageRow = 18;
}  // namespace

void PRSETUP(int16_t& ISCLOPT, int16_t& IPAPSIZ, int16_t& IRETCOD) {
  const char quit = hook_key("QUIT CFG$");
  const char conf = hook_key("CHANGE CFG$");
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // After a calibration that could not be filed its ratios hold for the rest of the run: the
  // file is not read again over them.
  bool unfiled = false;
  for (;;) {
    IRETCOD = 0;
    ISCLOPT = 0;
    QSMODE(scr::MODE_TEXT40);
    at(1, 24, " ");
    at(23, 22, "WELCOME TO PRINT A DRAWING");
    at(15, 15, "****             TOGGLE               ****");
    if (unfiled) {
      // The new ratios were not filed: they hold for this run, and the message says that the
      // file is in error.
      QBEEP();
      at(2, kMessageRow, "CONFIGURATION FILE \"PRINT.CFG\" NOT FOUND OR ERROR !");
    } else if (!prnt::read_print_cfg()) {
      QBEEP();
      at(2, kMessageRow, "CONFIGURATION FILE \"PRINT.CFG\" NOT FOUND OR ERROR !");
      at(2, kMessageRow - 1, " ... WILL USE DEFAULT X AND Y SCALES ON PRINTER !!!");
    }
    at(20, 14, IPAPSIZ == 2 ? "1. 11 INCH WIDE PAPER" : "1. 8.5 INCH WIDE PAPER");
    at(15, 12, "****  START PRINT,  SELECT SCALE MODE  ****");
    at(20, 11, "2.SCALE = 1 : 1");
    at(20, 10, "3.USE SCALE LAST FILED IN DRAWING");
    at(20, 9, "4.ENTER SCALE");
    // The bottom row is written without the console's line end, which would scroll the screen.
    QCMOV(1, 0);
    con::write("Q = QUIT", false);
    QCMOV(50, 0);
    con::write("C = CONFIGURE PRINTER SCALE", false);
    at(5, 3, "PRESS 1 TO TOGGLE TO CORRECT PAPER WIDTH.");
    bool again = false;
    while (!again) {
      at(5, 2, "SELECT SCALE OPTION TO START..");
      int16_t flag = 0, key = 0;
      QINKEY(flag, key);
      const char c = flag == 1 && key > 0 && key < 128 ? static_cast<char>(key) : '\0';
      if (c != '\0' && (c == quit || c == lower(quit))) {
        IRETCOD = 13;
        QSMODE(scr::MODE_TEXT40);
        return;
      }
      if (c != '\0' && (c == conf || c == lower(conf))) {
        unfiled = !calibrate();
        again = true;
      } else if (c == '1') {
        IPAPSIZ = IPAPSIZ == 2 ? 1 : 2;
        again = true;
      } else if (c == '2' || c == '3' || c == '4') {
        ISCLOPT = c == '2' ? 1 : (c == '3' ? 2 : 4);
        PRNTSTAT.PSCL = PRINTCFG.XRAT;
        PRNTSTAT.PRASPRAT = PRINTCFG.YRAT / PRINTCFG.XRAT * 1.66666f;
        QSMODE(scr::MODE_TEXT40);
        return;
      } else {
        QBEEP();
      }
    }
  }
}
