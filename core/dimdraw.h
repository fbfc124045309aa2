// Dimension rendering: extension lines, the dimension line or arc, arrowheads and the value.
#pragma once
#include <cstdint>

#include "core/records.h"

// mode as for DRAWENT: 0 erase, 1 the record's colour, 2 the pick colour. The record is not
// changed.
void DIMDRW(const Eva& eva, int16_t mode);

// The construction a dimension is drawn with, shared by the screen and the printed page: the
// record's lines, arrowheads, angle arc and value text handed to a sink. u is one millimetre in
// drawing units.
struct DimSink {
  void* ctx;
  // A drawing-unit line (Z 0): extension lines, the dimension line, the radius leader.
  void (*line)(void* ctx, double x1, double y1, double x2, double y2);
  // An arrowhead with its tip at the drawing point (x, y); its barbs leave at the angles b1 and
  // b2, pointing along sign x (cos, sin) of each. b1 is the barb that is always wanted.
  void (*arrow)(void* ctx, double x, double y, double b1, double b2, double sign);
  // The arc of an angle dimension as an arc record (plane angles 0).
  void (*arc)(void* ctx, const Eva& arc);
  // The value text centred on (x, y) at angle ang, character size from field 9.
  void (*text)(void* ctx, const char* str, float x, float y, float ang, float size);
};
void dim_construct(const Eva& eva, double u, const DimSink& sink);
