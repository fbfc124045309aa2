// Geometric changes of entity records: transform by a matrix, mirror about a line, offset copy,
// the common plane of a set of entities, and taking entities into a plane's local system.
// Lists are arrays of entity numbers read and written through GETENT/SETENT.
#pragma once
#include <cstdint>

#include "core/matrix.h"
#include "core/records.h"

// angs and s carry what the matrix cannot move: dimension and text angles, sizes and values.
void TRNENT(const Vec3& angs, float s, const Mat4& mat, Eva& eva, int16_t& code);
void TRNLIST(const int16_t* list, int16_t count, const Mat4& mat);
void MIRENT(float x1, float y1, float x2, float y2, Eva& eva, int16_t& code);
// code 0, -1 (degenerate line, or a radius below 0.0001), -2 (the offset turned the arc inside
// out: radius made positive and the arc turned by pi).
void OFFENT(const Eva& eva, Eva& result, float xs, float ys, float d, int16_t& code);
void ARCPLN(Eva& eva, const Mat4& mat);
void PLNLIST(const int16_t* list, int16_t count, const Mat4& mat);
void ENTPLN(const int16_t* list, int16_t count, Mat4& mat, int16_t& flag);
// True when every listed entity lies in the plane of `plane` as ENTPLN judges it: points and
// line ends within 0.001 of it, arcs parallel to it with their centres within 0.001.
bool lies_in_plane(const int16_t* list, int16_t count, const Mat4& plane);
void PLNENT(const int16_t* list, int16_t count, Mat4& mat, int16_t& flag);
