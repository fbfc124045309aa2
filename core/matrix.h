// Matrix kit and 3-D view transforms.
#pragma once
#include "core/records.h"
// Screen projection: X, Y through rows 1-2 of the 3-D view when it is on; Z := 0.
void TRNS(float& X, float& Y, float& Z);
// Where the view ray through screen point (X, Y) meets the XY plane of M (local coordinates).
void SCRMODL(float& X, float& Y, const Mat4& M);
void MATINI(Mat4& M);
