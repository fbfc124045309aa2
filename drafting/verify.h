// VERIFY DATA: how full the entity table is, the data of single entities, measurements between
// two entities, and the area and circumference of a contour.
#pragma once
#include <cstdint>
#include <string>

#include "core/records.h"

// Shows the VERIFY DATA menu until it is left with a key code above 10 or a status above 13.
void VERIFY(int16_t& IRETCOD);
// Area and circumference of contours picked one after another, until the choice is cancelled.
void AREACIRC(int16_t& IRETCOD);
// Signed area of the chain of lines and arcs in IPTRS, in its direction of travel (counter-
// clockwise positive); an open chain is closed by a straight segment.
void CONTAREA(const int16_t* IPTRS, int16_t N, float& AREA);
// Length of the lines and arcs in IPTRS.
void CONTLEN(const int16_t* IPTRS, int16_t N, float& LENGTH);

namespace verify {
// The count line: records in use and the limit, each in five columns, in a 40-character line.
std::string count_line(int used, int limit);
// Read-out of one entity: its title, labels and values (up to eight).
struct Readout {
  std::string title;
  int16_t n = 0;
  const char* labels[8] = {};
  float values[8] = {};
};
Readout single(const Eva& e);
// Read-out of a measurement between two entities.
Readout between(const Eva& a, const Eva& b);
}  // namespace verify
