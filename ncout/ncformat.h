// The NC output format file: 160 text lines in directory CAMCFG, one value per line, written by
// the format editor and read when an NC job is opened. This header is the one description of
// that layout; the reader, the writer and the editor all go through it.
//
//   lines   1- 50  option numbers of the format items 1-50 (counted from 1)   I20
//   lines  51-100  parameters 1-50                                             F20.10
//   lines 101-110  first lines of the NC program 1-10                          A40
//   lines 111-120  last lines of the NC program 1-10                           A40
//   lines 121-130  custom blocks 1-10                                          A80
//   lines 131-140  tool change lines 1-10                                      A80
//   lines 141-150  codes to add to the end of a block 1-10                     A40
//   lines 151-160  macro file names 1-10                                       A40
//
// Lines end with CR LF (LF alone is accepted). Texts are written at their full width.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ncfmt {
constexpr int NITEMS = 50;
constexpr int NPARAMS = 50;
constexpr int NLINES = 160;
constexpr int ITEM_WIDTH = 20;
constexpr int PARAM_WIDTH = 20;
constexpr int PARAM_DECIMALS = 10;
constexpr int FIRSTLAST_WIDTH = 40;
constexpr int BLOCK_WIDTH = 80;
constexpr int ENDCODE_WIDTH = 40;
constexpr int MACRO_WIDTH = 40;
// First line (1-based) of each group.
constexpr int LINE_ITEMS = 1, LINE_PARAMS = 51, LINE_FIRST = 101, LINE_LAST = 111, LINE_CUSTOM = 121,
              LINE_TOOLCHG = 131, LINE_ENDCODE = 141, LINE_MACRO = 151;

// Format items (option numbers; option k of item i is stored as k).
enum Item : int {
  ITEM_COORDS = 1,      // 1 incremental G91, 2 absolute G90
  ITEM_NUMFMT = 2,      // 1-4 point with 2-5 decimals, 5-8 no point with 2-5 decimals
  ITEM_LEAD0 = 3,       // 1 none, 2-4 signed 6, 7, 8 digits
  ITEM_ENDMARK = 4,     // 1 none, 2 "!*", 3 "$", 4 "*", 5 quotes, 6 ";"
  ITEM_BLKNUM = 5,      // 1 none, 2 N10, 3 10
  ITEM_LATHE = 6,       // 1 standard, 2 X radius, 3 X diameter I radius, 4 X and I diameter
  ITEM_UNIT = 7,        // 1 none, 2 factor 2.54, 3 factor 25.4
  ITEM_ARCWORDS = 11,   // 1 X Y I J, 2 I J R C, 3 X Y I J R, 4 X Y R
  ITEM_ARCCENTRE = 12,  // 1 incremental I J, 2 absolute I J
  ITEM_ARCLIMIT = 13,   // 1 full circle, 2 half, 3 quarter
  ITEM_ARCSIGNS = 14,   // 1 as computed, 2 always positive, 3 reversed
  ITEM_SPACING = 21,    // 1 blanks between words, 2 none
  ITEM_CHANGED = 22,    // 1 all coordinates, 2 changed ones only
  ITEM_TYPE = 23,       // output type 1-16
  ITEM_SLASH = 24,      // 1 no slash, 2 slash words for rapid moves
};
// Number of options of each item that has option texts (0 where the item has none).
int option_count(int item);

// Parameters (parameter k is line 50 + k).
enum Param : int {
  PAR_BLKSTART = 1,
  PAR_BLKSTEP = 2,
  PAR_ZCLEAR = 3,
  PAR_ZCUT = 4,
  PAR_NUMSTART = 6,
  PAR_NUMEND = 7,
  PAR_LATHEX = 11,
  PAR_LATHEZ = 12,
  PAR_XSCALE = 13,
  PAR_YSCALE = 14,
  PAR_ZSCALE = 15,
  PAR_JOGSTEP = 16,
  PAR_SWAPX = 17,
  PAR_SWAPY = 18,
  PAR_SWAPZ = 19,
  PAR_HEAD2X = 20,
  PAR_HEAD2Y = 21,
  PAR_HEAD2Z = 22,
};

// The whole file as values. Texts are kept blank-padded at their full width.
struct FormatFile {
  std::array<int16_t, NITEMS> items{};  // option numbers, index 0 = item 1
  std::array<float, NPARAMS> params{};  // index 0 = parameter 1
  std::array<std::string, 10> first, last, custom, toolchg, endcode, macro;
  FormatFile();          // the defaults: every option 1, every parameter 0, texts blank
  void clear_numbers();  // option numbers and parameters all 0 (as the loader resets them)
};

enum class ReadResult {
  ok,           // all 160 lines, or the texts stopped early at the end of the file
  no_file,      // the file cannot be opened
  bad_numbers,  // lines 1-100 end early or hold a field that cannot be read
  bad_text,     // a text line cannot be read
};

// Which option numbers a reader takes: the main program only those of each item's list (any
// other would select a switch no routine knows); the format editor any whole number from 0 to
// 32767, so that a file holding one beyond its item's list can be opened and mended.
enum class Options { listed, any };

// Parses the lines of a format file into f. Lines 1-100 must all be present and readable;
// from line 101 on the end of the lines stops the reading quietly and the texts after it keep
// what f held before. On bad_numbers the numbers read so far are in f, nothing else changed.
ReadResult parse(const std::vector<std::string>& lines, FormatFile& f, Options options = Options::listed);
// Reads the file name (a program file name, see platform/dos.h).
ReadResult read(std::string_view name, FormatFile& f, Options options = Options::listed);
// The 160 lines in the file's field formats.
std::vector<std::string> format(const FormatFile& f);
// Writes the file all-or-nothing; false when it cannot be written (the old file stays).
bool write(std::string_view name, const FormatFile& f);
}  // namespace ncfmt
