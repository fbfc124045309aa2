// NC program reading and simulation: the whole reading command, its steps, and the plotter the
// line output re-uses (the line parser is ncread/ncread.h's).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include "core/ncrecords.h"
#include "ncread/ncread.h"
void NCPLOT(std::array<float, 10>& VALUES, int16_t ICODE, float DIVISOR, int16_t& IRETCOD);
// Reads a chosen NC program into the drawing (LINE is the work line, 79 characters).
void NCSIMUL(NcText<79>& LINE, int16_t& IRETCOD);
// Chooses the program file and works out its format; the lines are then ready to be read.
void RDNCFMT(int16_t& IRETCOD);
// Takes the start point: a picked point, or program zero after Return (status 13).
void SIMZERO(int16_t& IRETCOD);
// One line into the three-line listing and the stepping keys; a blank line clears the window,
// "SCROLL BACK" scrolls back instead of adding a line.
void NCLIST(const NcText<79>& LINE, int16_t& IRETCOD);

namespace ncsimul {
// The state of one reading from line to line.
struct Reading {
  int16_t code = 0, slot = 0;
  std::array<float, 10> values{};
  float div = 1.0f;    // the divisor of the numbers (see ncread::divisor)
  int16_t plane = 17;  // the plane of arcs: 17 XY, 18 XZ, 19 YZ (G17, G18, G19)
  long not_read = 0;   // lines skipped as not understood, arcs that cannot be drawn among them
  int16_t diameter = -1;  // 1 after G7 (X words are diameters), 0 after G8, -1 the format decides
  // Canned cycles: the return to the R level (G99) or to the height the series began at (G98),
  // and the depth, R level (program words) and starting height the holes of a series share. An
  // RS-274 interpreter starts with the return to the R level.
  bool retract_r = true;
  bool in_cycle = false;
  float cycle_z = 0.0f, cycle_r = 0.0f, start_z = 0.0f;
  // Units: the first G20 or G21 of the program sets its own; words after a change to the other
  // one are taken in it (inches are 25.4 of the program's millimetres, and the other way).
  int16_t base_units = 0, units = 0;
  float unit_scale = 1.0f;
  // The word format's arc: its ARC line, then the centre and the sweep on lines of their own.
  bool arc_open = false;
  float arc_xc = 0.0f, arc_yc = 0.0f;
  bool started = false;
  // The conversational centre (CC) for the circle line (C) after it, as I and J words.
  std::string cc_i = "0", cc_j = "0";  // a move was read: the start height is taken
  // The divisor the words of the line are taken with.
  float word_divisor() const { return div / unit_scale; }
};
// One program line of a reading: parsed and, when it is a move, plotted (drawn or stored as
// IDISPLAY says); LINE gets the text. True when a move was plotted.
bool read_line(const std::string& raw, NcText<79>& LINE, Reading& rd);
}  // namespace ncsimul
