// What each field of an entity record means, by name. The record stays fifteen floats as it is
// stored (records.h); these accessors say which field holds what for each kind of entity, so
// that code reads `arc_radius(e)` instead of field 4. Each returns a reference on a writable
// record and a value on a read-only one. The field number stands in each comment for readers
// that compare with a stored record. Record copies and the file readers and writers that walk
// the record field by field keep using EV(e, n).
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/records.h"
#include "platform/fields.h"

#define DM_ENT_FIELD(name, n)                                               \
  inline float& name(Eva& e) { return e[static_cast<std::size_t>((n)-1)]; } \
  inline float name(const Eva& e) { return e[static_cast<std::size_t>((n)-1)]; }

// Points.
DM_ENT_FIELD(point_x, 1)  // field 1
DM_ENT_FIELD(point_y, 2)  // field 2
DM_ENT_FIELD(point_z, 3)  // field 3

// Lines: start point, end point, display width.
DM_ENT_FIELD(line_x1, 1)      // field 1
DM_ENT_FIELD(line_y1, 2)      // field 2
DM_ENT_FIELD(line_z1, 3)      // field 3
DM_ENT_FIELD(line_x2, 4)      // field 4
DM_ENT_FIELD(line_y2, 5)      // field 5
DM_ENT_FIELD(line_z2, 6)      // field 6
DM_ENT_FIELD(line_width, 13)  // field 13: drawn as a band this wide when above 0

// Arcs: centre, radius, start and end angle (radians, end above start) in the arc's plane, and
// the plane as rotations about X and Y.
DM_ENT_FIELD(arc_cx, 1)      // field 1
DM_ENT_FIELD(arc_cy, 2)      // field 2
DM_ENT_FIELD(arc_cz, 3)      // field 3
DM_ENT_FIELD(arc_radius, 4)  // field 4
DM_ENT_FIELD(arc_start, 5)   // field 5
DM_ENT_FIELD(arc_end, 6)     // field 6
DM_ENT_FIELD(arc_rotx, 11)   // field 11
DM_ENT_FIELD(arc_roty, 12)   // field 12

// Dimensions (linear, angle, radius): three plane points, the dimension line's angle (linear)
// or the vertex (angle dimension), the measured value and its decimals.
DM_ENT_FIELD(dim_x1, 1)           // field 1
DM_ENT_FIELD(dim_y1, 2)           // field 2
DM_ENT_FIELD(dim_x2, 3)           // field 3
DM_ENT_FIELD(dim_y2, 4)           // field 4
DM_ENT_FIELD(dim_x3, 5)           // field 5
DM_ENT_FIELD(dim_y3, 6)           // field 6
DM_ENT_FIELD(dim_line_angle, 10)  // field 10: linear dimensions (0 horizontal, pi/2 vertical)
DM_ENT_FIELD(dim_text_angle, 10)  // field 10: linear and radius dimensions: the text's angle
DM_ENT_FIELD(dim_vertex_x, 10)    // field 10: angle dimensions
DM_ENT_FIELD(dim_vertex_y, 13)    // field 13: angle dimensions
DM_ENT_FIELD(dim_value, 11)       // field 11: already scaled by the dimension scale factor
DM_ENT_FIELD(dim_decimals, 12)    // field 12: 0 to 4

// Texts: the string's index in the text table, insertion point, angle.
DM_ENT_FIELD(text_index, 1)   // field 1
DM_ENT_FIELD(text_x, 5)       // field 5
DM_ENT_FIELD(text_y, 6)       // field 6
DM_ENT_FIELD(text_angle, 10)  // field 10: radians

// The spline parameter record handed to the spline fitter (never stored): how many points,
// whether each end angle is given, the end angles, the fitting axis and the resolution.
DM_ENT_FIELD(spline_points, 2)       // field 2
DM_ENT_FIELD(spline_start_mode, 3)   // field 3: 1 given, 2 automatic
DM_ENT_FIELD(spline_end_mode, 4)     // field 4: 1 given, 2 automatic
DM_ENT_FIELD(spline_start, 5)        // field 5: radians, 1.0E30 when automatic
DM_ENT_FIELD(spline_end, 6)          // field 6: radians, 1.0E30 when automatic
DM_ENT_FIELD(spline_axis, 11)        // field 11: 1 Y as a function of X, 2 X as a function of Y
DM_ENT_FIELD(spline_resolution, 12)  // field 12: radians

// Points, lines and arcs alike, for code that treats the three kinds the same way: a point's
// place, a line's start and an arc's centre are the same three fields.
DM_ENT_FIELD(place_x, 1)  // field 1
DM_ENT_FIELD(place_y, 2)  // field 2
DM_ENT_FIELD(place_z, 3)  // field 3

// Every kind.
DM_ENT_FIELD(type_code, 7)   // field 7: the type code as stored (see the readers below)
DM_ENT_FIELD(layer_no, 8)    // field 8
DM_ENT_FIELD(line_style, 9)  // field 9: points, lines, arcs: 1 solid, 2 dashed, 3 dash-dot
DM_ENT_FIELD(char_size, 9)   // field 9: texts and dimensions: character height / 10
DM_ENT_FIELD(direction, 10)  // field 10: lines and arcs: -1 traversed from end to start
DM_ENT_FIELD(colour_no, 14)  // field 14: palette number, 0 drawn as 7
DM_ENT_FIELD(pick_mark, 15)  // field 15: 1 while the entity stands in the pick list

#undef DM_ENT_FIELD

// The type code as readers take it: the nearest integer of field 7 (same as ENTTYP).
inline int16_t type_nearest(const Eva& e) { return fld::nint16(type_code(e)); }
// The type code as the append and pack routines take it: the integer part of field 7.
inline int16_t type_whole(const Eva& e) { return fld::trunc16(type_code(e)); }
// The kind without the blanked, no-draw and placing offsets (11 -> 1 ... 37 -> 7); a deleted
// record's negative code stays as it is.
inline int16_t base_kind(const Eva& e) {
  const int16_t t = type_whole(e);
  return t > 0 ? static_cast<int16_t>(t % 10) : t;
}
inline void set_type(Eva& e, int code) { type_code(e) = static_cast<float>(code); }

// A line record from (x1, y1, z1) to (x2, y2, z2); every other field 0.
inline Eva make_line(float x1, float y1, float z1, float x2, float y2, float z2) {
  Eva e{};
  line_x1(e) = x1;
  line_y1(e) = y1;
  line_z1(e) = z1;
  line_x2(e) = x2;
  line_y2(e) = y2;
  line_z2(e) = z2;
  set_type(e, ENT_LINE);
  return e;
}
// A line record in the plane z = 0.
inline Eva make_line(float x1, float y1, float x2, float y2) { return make_line(x1, y1, 0.0f, x2, y2, 0.0f); }
// (Whether a line or arc is traversed backwards is travels_backwards in ends.h.)
