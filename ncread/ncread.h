// Reading NC program lines: the parser that turns one line into a motion code and up to ten
// values (shared by the NC program reading, the line output's read-back and the tool sweep),
// the format guess made from a program's first lines, and the divisor of implied decimals.
//
// The library ncread/ holds this reader and the plotter of a parsed move (plot_geometry,
// ncplot.cpp); it stands on core/ and platform/ only. The reading command and the read-back of
// the line output are machining/'s: they load formats and finish jobs through the milling menus.
#pragma once
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ncrecords.h"

namespace ncread {
// What the first lines of a program tell about its format.
struct FormatGuess {
  int abinc = -1;      // 1 absolute (G90 seen first), 0 incremental (G91), -1 neither found
  bool point = false;  // a "." after an X or Y on a line: numbers carry a decimal point
};
// Scans at most the first ten lines, columns 1 to 79 of each.
FormatGuess scan_format(const std::vector<std::string>& lines);

// Every value read is divided by this: 1 for numbers with a decimal point; 10^places times the
// unit factor for implied decimals (they were written with the unit factor too).
float divisor(int16_t irlint, int16_t inchtomm);
// The divisor a move's words are taken with: 1 where the one given is 0 or not a number.
inline float usable_divisor(float div) { return div != 0.0f && std::isfinite(div) ? div : 1.0f; }

// The parser on a plain text (the first 79 characters count): see NCPARSE.
void parse(std::string_view line, int16_t& code, std::array<float, 10>& values, int16_t& slot,
           int16_t& status);

// One parsed move as the plotter makes it: the line or arc record from the last plotted point,
// a point at the end (cycle codes), a circle around the end (codes 32 and 33), the end point.
struct PlotOut {
  bool made = false;
  Eva rec{};
  bool point = false;
  bool circle = false;
  Eva circ{};
  float ex = 0, ey = 0, ez = 0;
  bool four = false;
};
// The geometry of NCPLOT without drawing or storing, arcs in PLANE (17 XY, 18 XZ, 19 YZ; a
// lathe's arcs are always in its drawing plane). An arc that ends where it starts about a centre
// off its start is a whole circle. False when the move makes no record: an arc whose centre falls
// on its start or end, a whole circle given by its radius, a radius too small to reach the end, an
// end more than 0.01 off the circle through the start, an arc of XZ or YZ in a format that gives
// arcs by their centre and angle, or a code that is not a move.
// DIAMETER 1 (G7) takes X words as diameters, 0 (G8) as radii; -1 leaves it to the format
// (a lathe format's diameter option).
bool plot_geometry(std::array<float, 10>& values, int code, float divisor, PlotOut& out, int plane = 17,
                   int diameter = -1);

// The line with comments (from "(" to ")", and from ";" to the end) blanked and every letter
// in upper case: what the parser and the format guess look at.
std::string words_only(std::string_view text);
// The G words of a line, in their order: G33.1 is number 33 with the fraction 1.
struct GWord {
  int num = 0;
  int sub = -1;  // the digits after the point, -1 when there is none
};
std::vector<GWord> g_words(std::string_view text);
// True when a word of this letter with a number stands on the line (outside comments); VALUE
// gets the number of the first one.
bool has_word(std::string_view text, char letter, double* value = nullptr);
// The words of a line as the parser reads them: comments dropped, each run of blanks one blank,
// none at either end (tabs stay, for tab-separated output).
std::string words_squeezed(std::string_view text);
// 1 when the line sets absolute coordinates (G90), 0 incremental (G91), -1 neither; the last one
// counts.
int distance_mode(std::string_view text);
// 17, 18 or 19 when the line selects the plane of its arcs (G17 XY, G18 XZ, G19 YZ), -1
// when it does not; the last one counts.
int plane_selected(std::string_view text);
// True for a line the reading does not understand: parameters, expressions, subroutines and
// their calls, and words of letters it does not know (the polar words @ and ^). Such lines are
// skipped and counted.
bool beyond_reading(std::string_view text);
// True for a G-code line whose words an RS-274 controller refuses: a letter without its number
// (X Y3, and Zinf or Xnan, whose letters stand alone), or two words of one letter other than G and
// M (X1 X2). Comments and what follows a ";" are not looked at.
bool malformed_words(std::string_view text);
// True when the last parse met a number it could not read.
bool last_unreadable();

// The listing window of a reading: buffer line k (1 to 40) and the top index.
std::string listing_line(int k);
int listing_top();
}  // namespace ncread

// The parser on the work line of the NC reading: see ncread::parse.
void NCPARSE(const NcText<79>& LINE, int16_t& ICODE, std::array<float, 10>& VALUES, int16_t& ISLOT,
             int16_t& IRETCOD);
