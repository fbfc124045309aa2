#include "setup/cfgedit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mainmen.h"
#include "core/cursor.h"
#include "core/dgnfile.h"
#include "core/pathdir.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "print/writec.h"
#include "setup/prompttab.h"

namespace hw {
namespace {
constexpr const char* kColours[16] = {"BLACK",        "BLUE",
                                      "GREEN",        "BLUE (CYAN)",
                                      "RED",          "PURPLE",
                                      "YELLOW BROWN", "WHITE",
                                      "DARK GREY",    "DARK BLUE",
                                      "LIGHT GREEN",  "LIGHT BLUE (CYAN)",
                                      "LIGHT RED",    "LIGHT PURPLE (MAGENTA)",
                                      "YELLOW",       "BRITE WHITE"};

struct ItemDef {
  const char* label;
  std::vector<std::string_view> options;  // empty: a number
  double step = 0, lo = 0, hi = 0;
};

const std::vector<ItemDef>& items() {
  static const std::vector<ItemDef> v = [] {
    std::vector<std::string_view> colours(kColours, kColours + 16);
    return std::vector<ItemDef>{
        {"GRAPHICS CARD           :",
         {"EGA - 640 x 350 - 16 COLORS", "CGA - 640 x 200 - BLACK AND WHITE",
          "EGA - 640 x 200 - 16 COLORS (LOW RES. !)", "VGA - 640 x 480 - 16 COLORS",
          "VGA - 640 x 480 - BLACK AND WHITE"}},
        {"ASPECT RATIO            :", {}, 0.05},
        {"SCREEN COLOR            :", colours},
        {"MENU COLOR              :", colours},
        {"MENU HI-LITE COLOR      :", colours},
        {"ENTITY COLOR            :", colours},
        {"ENTITY FONT (LINESTYLE) :", {"SOLID", "DASHED"}},
        {"KEYBOARD/MOUSE/DIGITIZER:",
         {"KEYBOARD ONLY", "MICROSOFT COMPATIBLE MOUSE", "SUMMAGRAPHICS DIGITIZER 9 x 6",
          "SUMMAGRAPHICS DIGITIZER 12 x 12", "SUMMAGRAPHICS DIGITIZER 12 x 18", "KURTA DIGITIZING TABLET"}},
        {"UNITS IN MM. OR INCHES  :", {"MILLIMETERS", "INCHES"}},
        {"X-Y AXIS DISPLAY        :", {"X-Y AXIS OFF", "X-Y AXIS ON"}},
        {"MOUSE SPEED %           :", {}, 1, 30, 500},
        {"AUTOMATIC SAVE INTERVAL :                  MINUTES", {}, 5, 15, 30},
        {"SCALE                   :", {}, 1, 1, 20},
        {"X LOWER LEFT CORNER     :", {}, 1, -2000, 10},
        {"Y LOWER LEFT CORNER     :", {}, 1, -2000, 10},
        {"PLOTTER CABLE ON        :", {"SERIAL PORT 1 (COM1)", "SERIAL PORT 2 (COM2)"}},
        {"PLOTTER PAPER SIZE      :",
         {"\"A\" SIZE  (8.5\" x 11\")", "\"B\" SIZE  (11\" x 17\")", "\"C\" SIZE  (17\" x 22\")",
          "\"D\" SIZE  (22\" x 34\")"}},
        {"PLOTTER BAUD RATE       :", {"1200", "2400", "4800", "9600"}},
        {"CHAIN GAP               :", {}},
    };
  }();
  return v;
}

float& slot(cadcfg::Slots& s, int k) { return s[static_cast<std::size_t>(k - 1)]; }
float slot(const cadcfg::Slots& s, int k) { return s[static_cast<std::size_t>(k - 1)]; }

// The option a list value names, held to the item's options (a value from a damaged file, or
// not a number, names the nearest end).
int option_index(float v, int count) {
  if (!std::isfinite(v)) return 1;
  return std::clamp<int>(fld::nint16(v), 1, count);
}
// A whole graphics-card value beyond the list that the main program takes as a screen mode no
// card of the list gives (the list's cards give the modes 16, 6, 14 and 18).
bool screen_mode_kept(float v) {
  // Not a number and the infinities fail here or in cadcfg::sound.
  if (v <= 5.0f || v != std::round(v)) return false;
  if (v == 6.0f || v == 14.0f || v == 16.0f || v == 18.0f) return false;
  return cadcfg::sound(cadcfg::GRAPHICS_CARD, v);
}
}  // namespace

std::string_view label(int k) { return items()[static_cast<std::size_t>(k - 1)].label; }
int option_count(int k) { return static_cast<int>(items()[static_cast<std::size_t>(k - 1)].options.size()); }
std::string_view option(int k, int n) {
  return items()[static_cast<std::size_t>(k - 1)].options[static_cast<std::size_t>(n - 1)];
}
bool is_list(int k) { return option_count(k) > 0; }

float default_aspect(int card) { return cadcfg::default_aspect(card); }

double chain_step(double v) {
  if (v >= 0.1) return 0.02;
  if (v >= 0.01) return 0.002;
  if (v >= 0.001) return 0.0002;
  if (v >= 0.0001) return 0.00002;
  return 0.00001;
}

void apply(cadcfg::Slots& slots, int k, int s) {
  float& v = slot(slots, k);
  const ItemDef& def = items()[static_cast<std::size_t>(k - 1)];
  if (!def.options.empty()) {
    // A screen mode the card list has no option for (20, the Hercules screen, typed into the
    // file) is the main program's to use: it stays, shown as the blank option it names, until
    // the operator steps the item.
    if (k == cadcfg::GRAPHICS_CARD && screen_mode_kept(v)) return;
    v = static_cast<float>(option_index(v, static_cast<int>(def.options.size())));
    return;
  }
  if (k == cadcfg::ASPECT) {
    const double d = default_aspect(option_index(slot(slots, cadcfg::GRAPHICS_CARD), 5));
    double x = std::isfinite(v) ? v + 0.05 * s : d;
    x = std::clamp(x, 0.6 * d, 1.5 * d);
    v = static_cast<float>(x);
    return;
  }
  if (k == cadcfg::CHAIN_GAP) {
    double x = std::isfinite(v) ? v : 1.0;
    x += s * chain_step(x);
    if (x <= 0.00001) x = 0.00001;
    if (x > 1.0) x = 1.0;
    v = static_cast<float>(x);
    return;
  }
  double x = std::isfinite(v) ? v + s * def.step : def.lo;
  v = static_cast<float>(std::clamp(x, def.lo, def.hi));
}

void step_list(cadcfg::Slots& slots, int k, int s) {
  float& v = slot(slots, k);
  const int n = option_count(k);
  int x = option_index(v, n) + s;
  if (x < 1) x = 1;
  if (x > n) x = n;  // stops at the last option: there is no wrap-around
  v = static_cast<float>(x);
}

void card_changed(cadcfg::Slots& slots) {
  const int card = option_index(slot(slots, cadcfg::GRAPHICS_CARD), 5);
  slot(slots, cadcfg::SCREEN_COLOUR) = 1.0f;
  slot(slots, cadcfg::ASPECT) = default_aspect(card);
  if (card == 2) {
    slot(slots, cadcfg::SCREEN_COLOUR) = 16.0f;
    slot(slots, cadcfg::MENU_COLOUR) = 16.0f;
  }
}

std::string value_text(const cadcfg::Slots& slots, int k) {
  if (k == cadcfg::GRAPHICS_CARD && screen_mode_kept(slot(slots, k))) return std::string(40, ' ');
  if (is_list(k)) return fld::fmt_a(option(k, option_index(slot(slots, k), option_count(k))), 40);
  // F10.5 cannot hold the corners' -1000 and below; fewer decimals keep the value readable
  // instead of a row of asterisks.
  for (int d = 5; d > 0; --d) {
    std::string t = fld::fmt_f(slot(slots, k), 10, d);
    if (t.find('*') == std::string::npos) return t;
  }
  return fld::fmt_f(slot(slots, k), 10, 0);
}
}  // namespace hw

namespace {
constexpr int16_t kValueCol = 38;
int16_t row_of(int k) { return static_cast<int16_t>(22 - k); }

void show_value(const cadcfg::Slots& slots, int k) {
  QCMOV(kValueCol, row_of(k));
  if (hw::is_list(k))
    WRITEC(hw::value_text(slots, k));
  else
    con::write(hw::value_text(slots, k), false);
}

void show_item(cadcfg::Slots& slots, int k, int s) {
  hw::apply(slots, k, s);
  show_value(slots, k);
}

char hook_letter(const char* text) {
  char line[81];
  std::snprintf(line, sizeof line, "%-80s", text);
  int16_t m = 80;
  PROMPGET(line, m);
  return line[0];
}

bool is_letter(int16_t key, char letter) { return key == letter || key == letter + 32; }

// The row below the items, free for a message.
void put_message(std::string_view text) {
  QCMOV(10, 1);
  con::write(text, false);
}

[[noreturn]] void finish() {
  QCMOV(0, 24);
  QCLEAR(0, 7);
  plat::exit_program(0);
}
}  // namespace

namespace hw {
bool edit(cadcfg::Slots& slots, std::string_view name, bool damaged) {
  int16_t status = 0;
  const char quit = hook_letter("QUIT CFG$"), save = hook_letter("SAVE CFG$");
  QSMODE(scr::MODE_TEXT);
  QCLEAR(0, 7);
  LOADPROMPT(status);
  QCMOV(17, 24);
  WRITEC("HARDWARE AND SOFTWARE CONFIGURATION");
  QCMOV(16, 23);
  WRITEC("YOU ARE NOW MODIFYING FILE: CAD.CFG");
  QCMOV(0, 0);
  con::write("USE ARROW KEYS TO SELECT AND CHANGE", false);
  QCMOV(53, 0);
  con::write("S = SAVE        Q = QUIT", false);
  for (int k = 1; k <= NITEMS; ++k) {
    apply(slots, k, 0);
    QCMOV(10, row_of(k));
    WRITEC(fld::pad(label(k), 66));
    show_value(slots, k);
  }

  int item = 1;
  bool message_shown = false;
  if (damaged) {
    // The values mended on reading stand on the screen as they will be saved.
    QBEEP();
    put_message(fld::pad(cadcfg::MSG_DAMAGED, 60));
    message_shown = true;
  }
  for (;;) {
    QCMOV(8, row_of(item));
    int16_t flag = 0, key = 0;
    QINKEY(flag, key);
    if (flag != 0 && is_letter(key, quit)) return false;
    if (message_shown) {
      put_message(std::string(60, ' '));
      message_shown = false;
    }
    if (flag != 0) {
      if (!is_letter(key, save)) continue;
      // The device extras (slots 20 to 23) keep the values read from the file. A save that
      // cannot be completed leaves the old file and keeps the edits on the screen.
      if (cadcfg::write(name, slots)) return true;
      QBEEP();
      put_message(fld::pad(dgn::MSG_FILE, 60));
      message_shown = true;
      continue;
    }
    int16_t digit = 0, sx = 0, sy = 0;
    KEYPAD(key, digit, sx, sy);
    if (sx != 0) {
      if (is_list(item)) step_list(slots, item, sx);
      if (item == cadcfg::GRAPHICS_CARD) {
        card_changed(slots);
        show_value(slots, cadcfg::SCREEN_COLOUR);
        QCMOV(kValueCol, row_of(cadcfg::ASPECT));
        // F9.4 and a blank: the cell after it would otherwise keep a digit of the old value.
        con::write(fld::fmt_f(slots[cadcfg::ASPECT - 1], 9, 4) + " ", false);
        if (slots[cadcfg::GRAPHICS_CARD - 1] == 2.0f) show_value(slots, cadcfg::MENU_COLOUR);
      }
      show_item(slots, item, is_list(item) ? 0 : sx);
    } else if (sy != 0) {
      item = std::clamp(item - sy, 1, NITEMS);
      show_item(slots, item, 0);
    }
  }
}
}  // namespace hw

void CFGEDIT() {
  cadcfg::Slots slots;
  slots.fill(1.0f);
  int16_t status = 0;
  LOADPROMPT(status);
  const char yes = hook_letter("YES$"), no = hook_letter("NO$");

  std::string name = fld::pad("CAD.CFG", 70);
  GETFILE('X', "CONFIG", name, -1, status);
  // A file too short to hold every value, or unreadable, is offered to be made anew as a
  // missing one is: ending at once would leave the editor refusing it at every start. The
  // file itself is only replaced by a save.
  const bool usable =
      dos::exists(name) && !dos::is_directory(name) && cadcfg::read(name, slots) >= cadcfg::SLOTS;
  // Values no setting can take are the main program's built-in ones here too, so that what is
  // shown and saved is what the main program would have used.
  const bool damaged = usable && cadcfg::mend(slots, cadcfg::SLOTS) > 0;
  if (!usable) {
    // Every setting at 1 would be a black screen without a mouse: a new file starts from what
    // the main program uses when it has no file.
    slots = cadcfg::builtin();
    for (;;) {
      WRITEC(fld::pad("CONFIGURATION FILE \"CAD.CFG\" NOT FOUND", 75));
      WRITEC(fld::pad(".....CREATE NEW FILE ?    Y/N", 40));
      const std::string answer = con::read_line();
      const int16_t c = answer.empty() ? 0 : static_cast<unsigned char>(answer[0]);
      if (is_letter(c, yes)) break;
      if (is_letter(c, no)) finish();
    }
  }
  hw::edit(slots, fld::rtrim(name), damaged);
  finish();
}
