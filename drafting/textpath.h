// TEXT-PATH: a text entity turned into line entities along the strokes of its screen font, the
// strokes solid and the moves between them dashed, so that the text can be machined as one
// continuous path.
#pragma once
#include <cstdint>
#include <vector>

#include "core/records.h"

// Picks a text, converts it and deletes it: 0, or the status of the cancelled pick.
void TXTPTHC(int16_t& IRETCOD);
// Appends the lines of one text record.
void TXTPATH(const Eva& EVA);

namespace textpath {
// One line of the path: its ends and line style (1 stroke, 2 pen move).
struct Seg {
  float x1, y1, x2, y2;
  int16_t style;
};
// The lines of a text record in the order they are appended. A text whose string index names
// no string gives none.
std::vector<Seg> segments(const Eva& text);
// Appends the path of a text record. False when the table filled on the way: the lines already
// appended for it are taken back. `stored` counts the lines that stayed.
bool append_path(const Eva& text, int32_t& stored);
}  // namespace textpath
