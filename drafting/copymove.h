// The COPY menu: copies or moves a selection by a translation, a rotation or a mirror, scaled
// and repeated, dragged with the cursor or displaced by typed increments.
#pragma once
#include <cstdint>
#include <string>

#include "core/matrix.h"
#include "core/records.h"

// Shows the COPY menu until it is left: 13 the right mouse button, 27 Esc, or a status above 13
// from any of its menus or steps.
void COPYMOV(int16_t& IRETCOD);

namespace copymove {
// The matrix of one copy: rotated by angs and scaled by s about `from`, then carried so that
// `from` lands on `to`.
Mat4 copy_matrix(const Vec3& from, const Vec3& to, const Vec3& angs, float s);
// The SCALE item's label: the item number, the word and the factor in five characters (two
// decimals from 10 on, three below; asterisks when it does not fit).
std::string scale_label(int item, float s);
// A scale factor the command takes.
bool scale_ok(float s);
// One transform pass over the entities of the selection list: COPIES copies (copy) or the
// entities themselves (move), copy k carried k times TO - FROM, turned k times ANGS and scaled by
// S to the power k about FROM; MIRROR reflects once about the line FROM-TO in plan.
struct Pass {
  bool copy = true;
  bool mirror = false;
  Vec3 from{0.0f, 0.0f, 0.0f};
  Vec3 to{0.0f, 0.0f, 0.0f};
  Vec3 angs{0.0f, 0.0f, 0.0f};
  float s = 1.0f;
  int16_t copies = 1;
};
void transform(const Pass& pass);
}  // namespace copymove
