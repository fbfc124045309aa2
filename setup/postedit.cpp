/*
 * Edits an NC output format file over five text-screen pages. LOADCFG picks a .CFG file from the
 * CAMCFG directory and reads it into a FormatFile. postedit::edit then runs page 1 (the list
 * items) and, after N, the parameter page and three pages of text lines; every page works directly
 * on that same FormatFile. Each page clears the screen, draws itself and returns the plain key
 * that ended it, and edit passes from page to page until S or Q. read_key returns extended keys as
 * negative scan codes, so they never match a letter test.
 */
#include "setup/postedit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/cursor.h"
#include "core/filesel.h"
#include "core/lineedit.h"
#include "core/pathdir.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "print/writec.h"

namespace postedit {
namespace {
using Texts = std::vector<std::string_view>;

// Items 7 to 10 and 15 to 20 have no option texts, so their entries stay empty. Any k outside 1 to
// 24 gets the shared empty list instead of an index past the table.
const Texts& options(int k) {
  static const std::array<Texts, 25> table = [] {
    std::array<Texts, 25> t;
    t[1] = {"INCREMENTAL COORDINATES  (G91)", "ABSOLUTE COORDINATES  (G90)"};
    t[2] = {
        "PERIOD WITH 2 DECIMALS  : 12.34567 = 12.35",    "PERIOD WITH 3 DECIMALS  : 12.34567 = 12.346",
        "PERIOD WITH 4 DECIMALS  : 12.34567 = 12.3457",  "PERIOD WITH 5 DECIMALS  : 12.34567 = 12.34567",
        "NO PERIOD WITH 2 DECIMALS : 12.3456  = 1235",   "NO PERIOD WITH 3 DECIMALS : 12.3456  = 12346",
        "NO PERIOD WITH 4 DECIMALS : 12.34567 = 123457", "NO PERIOD WITH 5 DECIMALS : 12.34567 = 1234567"};
    t[3] = {"NO LEADING 0`S : X123", "LEADING 0`S (6 DIGITS) : X+000123",
            "LEADING 0`S (7 DIGITS) : X+0000123", "LEADING 0`S (8 DIGITS) : X+00000123"};
    t[4] = {"NO  !*  OR  $  OR  *  OR ; AT END OF EACH LINE",
            "!*  AT END OF EACH LINE",
            "$  AT END OF EACH LINE",
            "*  AT END OF EACH LINE",
            "\" AT BEGINNING, AND ;\" AT END OF EACH LINE",
            ";  AT END OF EACH LINE"};
    t[5] = {"NO LINE NUMBERS", "AUTOMATIC LINE NUMBERS: FOR EXAMPLE : N10 G01 X....",
            "AUTOMATIC LINE NUMBERS (NO\"N\"): FOR EXAMPLE: 10 G01 X."};
    t[6] = {"STANDARD X, Y OUTPUT", "LATHE OUTPUT: X(RADIUS)    Z  ,  I(RADIUS)  K",
            "LATHE OUTPUT: X(DIAMETER)  Z  ,  I(RADIUS)   K",
            "LATHE OUTPUT: X(DIAMETER)  Z  ,  I(DIAMETER) K"};
    t[11] = {"CIRCULAR:  X   Y   I   J", "CIRCULAR:  I   J   R   C", "CIRCULAR:  X   Y   I   J   R",
             "CIRCULAR:  X   Y   R"};
    t[12] = {"(G90 ONLY) CIRCLE: ABS X Y , INC I J", "(G90 ONLY) CIRCLE: ABS X Y , ABS I J"};
    t[13] = {"(G02 - G03) : FULL CIRCLE POSSIBLE", "(G02 - G03) : MAXIMUM 1/2 CIRCLE",
             "(G02 - G03) : MAXIMUM 1/4 CIRCLE"};
    t[14] = {"CIRCULAR : REGULAR I , J  (I , K)", "CIRCULAR : I , J (I , K) POSITIVE VALUES ALWAYS",
             "CIRCULAR : I , J  REVERSE SIGNS"};
    t[21] = {"LEAVE SPACING    : GO1 X123 Y123", "NO SPACING       : G01X123Y123"};
    t[22] = {"OUTPUT ALL COORDINATES (INCREMENTAL) X0.000 Y12.345",
             "OUTPUT CHANGED COORDINATE ONLY (INCREMENTAL) Y12.345"};
    t[23] = {"1. G CODES: G01, G02, G03  (SHOW ALL)",
             "2. G CODES: G01, G02, G03  (MODAL)",
             "3. NO G CODES AT ALL",
             "4. TAB SEQUENTIAL (NO G GODES)",
             "5. DYNAMITE",
             "6. HEIDENHAIN OUTPUT",
             "7. LPT-INDEXER OUTPUT",
             "8. LPT-INDEXER FOR BENDING MACHINE",
             "9. HANSVEDT WIRE EDM",
             "10. GALIL MOTION CONTROLLER",
             "11. AGIE OUTPUT",
             "12. COMMAS AS SEPARATORS (NO G CODES)",
             "13. CHARMILLES:TESKARS WIRE-EDM",
             "14. MORBIDELLI ROUTING MACHINE",
             "15. ROLAND CAM-3 MILLING MACHINE",
             "16. HPGL OUTPUT"};
    t[24] = {"NO SLASH FOR RAPID MOVE", "RAPID CODE = /Xxxxxxx /Yxxxxxx"};
    return t;
  }();
  static const Texts none;
  return k >= 1 && k <= 24 ? table[static_cast<std::size_t>(k)] : none;
}
}  // namespace

std::string_view option_text(int k, int n) {
  const Texts& t = options(k);
  // n counts from 1. A zero, a negative n or one past the list, as a damaged file can hold, yields
  // an empty view, which page 1 shows as a blank option.
  return n >= 1 && n <= static_cast<int>(t.size()) ? t[static_cast<std::size_t>(n - 1)] : std::string_view();
}

int row_of(int k) {
  // Items 8 to 10 and 16 to 20 have no row. The rest fill rows 19 down to 4 with no gap: items 1
  // to 7 take rows 19 to 13, items 11 to 15 take 12 to 8, and items 21 to 24 take 7 to 4.
  if ((k >= 8 && k <= 10) || (k >= 16 && k <= 20) || k < 1 || k > 24) return -1;
  if (k <= 10) return 20 - k;
  if (k <= 20) return 23 - k;
  return 28 - k;
}

int next_item(int k, int dy) {
  // A positive dy lowers the item number. From item 11 with dy = 1, n starts at hidden item 10 and
  // the loop walks down through 9 and 8 to 7. From 7 with dy = -1 it walks up from 8 to 11.
  int n = std::clamp(k - dy, 1, 24);
  const int dir = dy > 0 ? -1 : 1;  // the direction the item numbers went
  while (row_of(n) < 0) n += dir;   // items 1 and 24 are shown, so this stops inside
  return n;
}

int16_t step_option(int k, int16_t value, int dx) {
  // Items 7 and 15 are shown but have no texts, so, like the items without options, their value
  // never changes here.
  if (k == 7 || k == 15 || options(k).empty()) return value;
  int v = value + dx;
  if (v < 1) v = 1;
  // A step one past the last option comes back one: item 1 at 2 stepped by +1 gives 3, which has
  // no text, so 2. From 9, a step of -1 gives 8, then 7, and the min below brings it to 2.
  if (option_text(k, v).empty()) v = std::max(1, v - 1);
  // A value beyond the options (a damaged file) comes back to the last one.
  v = std::min<int>(v, static_cast<int>(options(k).size()));
  return static_cast<int16_t>(v);
}

bool read_real(std::string_view typed, float& value) {
  bool ok = false;
  const double v = fld::read_f(typed, 5, &ok);
  // The limit keeps the float cast finite, since a float tops out near 3.4e38. On refusal, value
  // is left as it was.
  if (!ok || !std::isfinite(v) || std::fabs(v) > 3.0e38) return false;
  value = static_cast<float>(v);
  return true;
}
}  // namespace postedit

namespace {
// Matches the letter in either case: upper + 32 is its lower-case ASCII form.
bool is(int16_t key, char upper) { return key == upper || key == upper + 32; }

// One key: plain keys as their character code, extended keys as minus their scan code.
int16_t read_key() {
  int16_t flag = 0, key = 0;
  QINKEY(flag, key);
  // Negating the extended code lets one int16_t carry both kinds of key. Callers test key > 0
  // before matching letters.
  return flag != 0 ? key : static_cast<int16_t>(-key);
}

void steps(int16_t key, int16_t& dx, int16_t& dy) {
  int16_t digit = 0;
  KEYPAD(static_cast<int16_t>(key < 0 ? -key : key), digit, dx, dy);
  // Digits keep whatever steps KEYPAD gives them. Every other plain key gives no step, so it
  // cannot move the cursor or change a value.
  if (key > 0 && (key < '0' || key > '9')) dx = dy = 0;  // plain letters are no steps
}

void put(int16_t col, int16_t row, std::string_view text) {
  QCMOV(col, row);
  con::write(text, false);
}

// Reads a value typed at the given place, up to width characters on the screen's line.
std::string typed_at(int16_t col, int16_t row, std::size_t width) {
  // The blanking is cut at the end of the line: at column 46 a width of 10 blanks 10 cells, and at
  // column 0 a wider field blanks 80. The read is capped at 79 - col characters.
  put(col, row, std::string(std::min<std::size_t>(width, std::size_t(80 - col)), ' '));
  QCMOV(col, row);
  return con::read_line(std::min<std::size_t>(width, std::size_t(79 - col)));
}

void help_line(std::string_view left, bool quit) {
  put(0, 0, left);
  if (quit) put(59, 0, "QUIT = Q");
}

// A page of text lines under headings, edited the same way on pages 3 to 5.
struct Entry {
  int16_t row;
  std::string label;
  // Every entry built here sets exactly one of line and counter; show_entry and run_lines pick the
  // kind from which one is non-null.
  std::string* line = nullptr;  // a text line, or
  float* counter = nullptr;     // a numbering entry (1 to 6)
  // A typed line is padded to this width. Above 40, typing moves to row 1 at column 0 so the wider
  // line fits.
  std::size_t width = 40;
};

// A text line puts its label in 4 columns and its text in the 76 after it, filling the row. A
// counter shows its label from column 2, then its rounded value two cells wide, one column after
// the label.
void show_entry(const Entry& e) {
  if (e.line) {
    put(0, e.row, fld::pad(e.label, 4));
    put(4, e.row, fld::fmt_a(*e.line, 76));
  } else {
    put(2, e.row, e.label);
    put(static_cast<int16_t>(2 + e.label.size() + 1), e.row, fld::fmt_i(fld::nint32(*e.counter), 2));
  }
}

// Arrows move through the entries in the order given and wrap between the last and the first. Only
// a purely sideways key edits the current entry. The return is S or Q in either case, and also N
// when letter_n_ends is set.
int16_t run_lines(std::vector<Entry>& entries, bool letter_n_ends) {
  for (const Entry& e : entries) show_entry(e);
  std::size_t cur = 0;
  for (;;) {
    QCMOV(0, entries[cur].row);
    const int16_t key = read_key();
    // Plain keys are tested before steps, which would turn these letters into no step.
    if (key > 0 && (is(key, 'S') || is(key, 'Q') || (letter_n_ends && is(key, 'N')))) return key;
    int16_t dx = 0, dy = 0;
    steps(key, dx, dy);
    if (dy > 0) cur = cur == 0 ? entries.size() - 1 : cur - 1;
    if (dy < 0) cur = cur + 1 == entries.size() ? 0 : cur + 1;
    if (dx == 0 || dy != 0) continue;
    Entry& e = entries[cur];
    if (e.counter) {
      // A counter steps 1, 2, ... 6 and then back to 1. A value outside 1 to 6, as a file may
      // hold, restarts at 1: 6 gives 1, 3 gives 4, 0 gives 1.
      const int v = fld::nint32(*e.counter);
      *e.counter = static_cast<float>(v >= 6 || v < 1 ? 1 : v + 1);
    } else {
      // The prompt ends at column 19, so narrow input at column 21 follows it on row 2. Both rows
      // 1 and 2 are blanked afterwards, which the pages allow by keeping their entries on row 3
      // and above.
      put(5, 2, "ENTER NEW LINE:");
      const int16_t col = e.width > 40 ? 0 : 21;
      const int16_t row = e.width > 40 ? 1 : 2;
      *e.line = fld::pad(typed_at(col, row, e.width), e.width);
      put(0, 2, std::string(80, ' '));
      put(0, 1, std::string(80, ' '));
    }
    show_entry(e);
  }
}

void page_start() {
  QSMODE(scr::MODE_TEXT);
  QCLEAR(0, 7);
  // The text cursor marks the current item, as in the hardware editor; the file window before
  // page 1 leaves it hidden.
  CURSOR_TIN();
}

[[noreturn]] void finish() {
  QCMOV(0, 24);
  QUSCRL(25, 25, 0, 0, 80, 0, 7);
  QSMODE(scr::MODE_TEXT40);
  plat::exit_program(0);
}

bool save(const std::string& name, const ncfmt::FormatFile& f) { return ncfmt::write(fld::rtrim(name), f); }
}  // namespace

void LOADCFG(std::string& NAME, ncfmt::FormatFile& F, int16_t& IRETCOD) {
  IRETCOD = 0;
  page_start();
  // F is reset before any choice, so a missing file the operator continues with is edited from the
  // FormatFile defaults.
  F = ncfmt::FormatFile();
  fld::set_text(PATHDIR.DIRECTRY, "CAMCFG");
  std::string chosen;
  int16_t rcode = 0;
  // An rcode of 0 is taken as no choice and stops with -1, before NAME is touched.
  SELECT_FILE({"*.CFG "}, 1, chosen, rcode, 40);
  if (rcode == 0) {
    IRETCOD = -1;
    return;
  }
  NAME = fld::pad(chosen, 40);
  const std::string_view name = fld::rtrim(NAME);
  if (!dos::exists(name) || dos::is_directory(name)) {
    QBEEP();
    put(10, 3, "FILE " + NAME + " NOT FOUND, OR ERROR ! CONTINUE ?       Y/N");
    const int16_t key = read_key();
    put(18, 3, std::string(40, ' '));
    // Only Y or y continues, with the defaults and the chosen name; every other key stops with -1.
    if (!is(key, 'Y')) IRETCOD = -1;
    return;
  }
  // An option beyond its item's list is shown blank and comes into the list at the first Left
  // or Right: this editor is the tool that mends such a file.
  if (ncfmt::read(name, F, ncfmt::Options::any) != ncfmt::ReadResult::ok) {
    // Any result but ok stops with -1 after the operator presses a key.
    QBEEP();
    put(5, 24, "FILE ERROR !");
    read_key();  // read before the screen is cleared at the end
    IRETCOD = -1;
  }
}

// Page 2: sixteen parameters, each a float in F.params at the index its param number names (1 to 4
// and 11 to 22). Whole numbers and reals are typed as numbers; a letter is kept as its character
// code.
int16_t EDITPARAM(ncfmt::FormatFile& F) {
  page_start();
  put(14, 21, "------------   PARAMETERS  ------------");
  put(11, 20, "YOU MUST USE A PERIOD (.) IN YOUR VALUE !");
  put(0, 0, "USE ARROW KEYS !    NEXT PAGE = N      SAVE = S          QUIT = Q");
  enum Kind { whole, real, letter };
  struct Field {
    int param;
    const char* label;
    Kind kind;
  };
  // Field i stands on row 18 - i, so the fields take rows 18 down to 3, below the headings on rows
  // 21 and 20.
  static const Field fields[16] = {
      {1, "START BLOCK NUMBERING WITH #   :", whole},   {2, "INCREMENT BLOCK NUMBERING WITH :", whole},
      {3, "MILL: DEFAULT CLEARANCE HEIGHT: Z =", real}, {4, "MILL: DEFAULT CUTTING DEPTH:    Z =", real},
      {11, "LATHE: TOOL HOME (FROM 0,0): X = ", real},  {12, "LATHE: TOOL HOME (FROM 0,0): Z = ", real},
      {13, "OUTPUT:  X SCALING FACTOR      = ", real},  {14, "OUTPUT:  Y SCALING FACTOR      = ", real},
      {15, "OUTPUT:  Z SCALING FACTOR      = ", real},  {16, "TOOL JOG WITH ARROW KEYS, STEP = ", real},
      {17, "NC CODE: REPLACE ALL\"X\"WITH :", letter},  {18, "NC CODE: REPLACE ALL\"Y\"WITH :", letter},
      {19, "NC CODE: REPLACE ALL\"Z\"WITH :", letter},  {20, "SECOND HEAD: DISPLACEMENT IN X =", real},
      {21, "SECOND HEAD: DISPLACEMENT IN Y =", real},   {22, "SECOND HEAD: DISPLACEMENT IN Z =", real},
  };
  constexpr int16_t kLabelCol = 5, kValueCol = 46;
  auto row = [](int i) { return static_cast<int16_t>(18 - i); };
  auto value = [&](int i) -> float& { return F.params[static_cast<std::size_t>(fields[i].param - 1)]; };
  auto show = [&](int i) {
    const float v = value(i);
    std::string t;
    // A letter field shows its character only for stored codes from 32 up to 255; anything else
    // shows a blank.
    if (fields[i].kind == whole)
      t = fld::fmt_i(fld::nint32(v), 5);
    else if (fields[i].kind == real)
      t = fld::fmt_f(v, 10, 5);
    else
      t = std::string(1, v >= 32 && v < 256 ? static_cast<char>(fld::nint32(v)) : ' ');
    put(kValueCol, row(i), fld::pad(t, 10));
  };
  for (int i = 0; i < 16; ++i) {
    put(kLabelCol, row(i), fields[i].label);
    show(i);
  }
  int cur = 0;
  for (;;) {
    QCMOV(static_cast<int16_t>(kLabelCol - 2), row(cur));
    const int16_t key = read_key();
    if (key > 0 && (is(key, 'N') || is(key, 'S') || is(key, 'Q'))) return key;
    int16_t dx = 0, dy = 0;
    steps(key, dx, dy);
    if (dy > 0) cur = cur == 0 ? 15 : cur - 1;
    if (dy < 0) cur = cur == 15 ? 0 : cur + 1;
    if (dx == 0 || dy != 0) continue;
    const Kind kind = fields[cur].kind;
    // The input widths match the shown widths: 5 for whole numbers, 10 for reals and 1 for a
    // letter.
    const std::string typed = typed_at(kValueCol, row(cur), kind == whole ? 5 : kind == real ? 10 : 1);
    bool ok = false;
    if (kind == whole) {
      const long long v = fld::read_i(typed, &ok);
      if (ok) value(cur) = static_cast<float>(v);
    } else if (kind == real) {
      float v = 0;
      ok = postedit::read_real(typed, v);
      if (ok) value(cur) = v;
    } else {
      // An empty entry counts as unreadable. Otherwise only the first character's code is kept.
      ok = !typed.empty();
      if (ok) value(cur) = static_cast<float>(static_cast<unsigned char>(typed[0]));
    }
    // A value that cannot be read beeps and keeps the stored value; show then redraws that value
    // over what was typed.
    if (!ok) QBEEP();
    show(cur);
  }
}

// Page 3: six first lines and six last lines, each 40 characters wide, plus the two counters for
// where automatic numbering starts and stops.
int16_t EDITHEADTAIL(ncfmt::FormatFile& F) {
  page_start();
  put(2, 22, "FIRST FEW LINES");
  put(2, 12, "LAST FEW LINES");
  help_line("USE ARROW KEYS       NEXT PAGE = N       SAVE = S", true);
  std::vector<Entry> e;
  for (int i = 0; i < 6; ++i)
    e.push_back(
        {static_cast<int16_t>(21 - i), std::to_string(i + 1) + ".", &F.first[static_cast<std::size_t>(i)]});
  e.push_back({14, "START AUTOMATIC LINE NUMBERING AT LINE:", nullptr, &F.params[ncfmt::PAR_NUMSTART - 1]});
  for (int i = 0; i < 6; ++i)
    e.push_back(
        {static_cast<int16_t>(11 - i), std::to_string(i + 1) + ".", &F.last[static_cast<std::size_t>(i)]});
  e.push_back({4, "NO AUTOMATIC LINE NUMBERING FROM LINE :", nullptr, &F.params[ncfmt::PAR_NUMEND - 1]});
  return run_lines(e, true);
}

// Page 4: ten custom blocks and ten tool change lines, ncfmt::BLOCK_WIDTH wide, which decides in
// run_lines whether typing happens on row 1 or row 2.
int16_t EDITBLOCKS(ncfmt::FormatFile& F) {
  page_start();
  put(2, 24, "ENTER CUSTOM BLOCS");
  put(2, 13, "ENTER TOOL CHANGE CODE");
  help_line("USE ARROW KEYS       N = NEXT PAGE          SAVE = S", true);
  std::vector<Entry> e;
  for (int i = 0; i < 10; ++i)
    e.push_back({static_cast<int16_t>(23 - i), std::to_string(i + 1) + ".",
                 &F.custom[static_cast<std::size_t>(i)], nullptr, ncfmt::BLOCK_WIDTH});
  for (int i = 0; i < 10; ++i)
    e.push_back({static_cast<int16_t>(12 - i), std::to_string(i + 1) + ".",
                 &F.toolchg[static_cast<std::size_t>(i)], nullptr, ncfmt::BLOCK_WIDTH});
  return run_lines(e, true);
}

// Page 5 is the last: its run_lines call ignores N, so it ends only with S or Q.
int16_t EDITMACRO(ncfmt::FormatFile& F) {
  page_start();
  put(2, 24, "ENTER CODE TO BE ADDED TO END OF BLOCK");
  put(2, 13, "ENTER NAME OF MACRO FILE");
  put(28, 13, "(for example FEED RATES)");
  help_line("USE ARROW KEYS                           SAVE = S", true);
  std::vector<Entry> e;
  for (int i = 0; i < 10; ++i)
    e.push_back(
        {static_cast<int16_t>(23 - i), std::to_string(i + 1) + ".", &F.endcode[static_cast<std::size_t>(i)]});
  for (int i = 0; i < 10; ++i)
    e.push_back(
        {static_cast<int16_t>(12 - i), std::to_string(i + 1) + ".", &F.macro[static_cast<std::size_t>(i)]});
  return run_lines(e, false);
}

namespace {
// Page 1: the format items. Returns the plain key that ended it: Q, S or N in either case.
int16_t page_one(const std::string& name, ncfmt::FormatFile& f) {
  // Page 1: item k's value in f.items is the number of its option, counted from 1.
  page_start();
  put(2, 24, "CAM CONFIGURATION : FILE = " + name);
  put(21, 22, "*****      FORMAT      *****");
  help_line("USE ARROW KEYS !       NEXT PAGE = N      SAVE = S", true);
  auto show = [&](int k) {
    const int row = postedit::row_of(k);
    if (row < 0) return;
    // A value with no option text shows as 70 blanks, which wipes the option shown before it.
    put(10, static_cast<int16_t>(row),
        fld::pad(postedit::option_text(k, f.items[static_cast<std::size_t>(k - 1)]), 70));
  };
  for (int k = 1; k <= 24; ++k) show(k);
  int item = 1;
  for (;;) {
    // next_item never stops on a hidden item, and item starts at 1, so row_of is never -1 here.
    QCMOV(8, static_cast<int16_t>(postedit::row_of(item)));
    const int16_t key = read_key();
    if (key > 0 && (is(key, 'Q') || is(key, 'S') || is(key, 'N'))) return key;
    int16_t dx = 0, dy = 0;
    steps(key, dx, dy);
    // A key with both dx and dy is taken as sideways here. The other pages move the cursor on such
    // a key instead.
    if (dx != 0) {
      int16_t& v = f.items[static_cast<std::size_t>(item - 1)];
      v = postedit::step_option(item, v, dx);
      show(item);
    } else if (dy != 0) {
      item = postedit::next_item(item, dy);
    }
  }
}
}  // namespace

namespace postedit {
// Pages run in order while they end with N: N on pages 1 to 4 reaches page 5, while Q on page 3
// skips pages 4 and 5 and returns false. Only a failed save leads back to page 1.
bool edit(const std::string& name, ncfmt::FormatFile& f) {
  for (;;) {
    int16_t key = page_one(name, f);
    if (is(key, 'N')) key = EDITPARAM(f);
    if (!is(key, 'Q') && !is(key, 'S')) key = EDITHEADTAIL(f);
    if (!is(key, 'Q') && !is(key, 'S')) key = EDITBLOCKS(f);
    if (!is(key, 'Q') && !is(key, 'S')) key = EDITMACRO(f);
    // Any key other than S is a quit, and F is not written.
    if (!is(key, 'S')) return false;
    if (save(name, f)) return true;
    // Nothing of the edits is lost: the message waits to be read, then page 1 comes back.
    QBEEP();
    put(5, 24, "FILE ERROR !");
    read_key();
  }
}
}  // namespace postedit

void POSTEDIT() {
  std::string name = fld::pad("MILL25.CFG", 40);
  ncfmt::FormatFile f;
  int16_t status = 0;
  LOADCFG(name, f, status);
  // finish runs whether or not the editor ran, and never returns.
  if (status == 0) postedit::edit(name, f);
  finish();
}
