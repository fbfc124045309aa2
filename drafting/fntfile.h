// Reading machineable font files: the indexed form of the supplied fonts and the drawing-record
// form that a font drawing is saved in; and placing a glyph point on the drawing.
#pragma once
#include <cstdint>
#include <vector>

namespace fnt {

// One step of an indexed glyph: a pen value (1 a dashed move) and the point reached.
struct Step {
  float pen = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
};
struct IndexGlyph {
  float width = 0.0f;
  std::vector<Step> steps;
  bool complete = false;  // the glyph ended with pen 0; false after a read error or early end
};
// The glyph of character code c (1 to 255) in an indexed font file. The steps read before an
// error or an early end are kept, complete then false.
void index_glyph(const std::vector<uint8_t>& file, int c, IndexGlyph& glyph);

// One record of the drawing-record form: fields 1 to 9 of an entity record.
struct DrawRec {
  float f[9] = {};
};
// The records of a drawing-record font file; false when the count or a record cannot be read
// whole (the records read before are kept).
bool draw_records(const std::vector<uint8_t>& file, std::vector<DrawRec>& recs);
// The drawing-record form of a table of records and a 3-D view.
std::vector<uint8_t> draw_file(const std::vector<DrawRec>& recs, int16_t i3dsw, const float (&mat)[16]);

// How a font point is set on the drawing: height h, width ratio q, slant and text angle in
// radians, the advance a so far and the start point (x0, y0). Points nearer the origin than
// eps are only moved.
struct Setting {
  double h = 1.0, q = 1.0, slant = 0.0, angle = 0.0, a = 0.0, x0 = 0.0, y0 = 0.0;
};
void place(const Setting& s, double eps, float x, float y, float& xo, float& yo);

}  // namespace fnt
