// Lathe roughing as a kernel on records in memory, already in the working frame (X from the
// shape's end to its start): the levels it cuts, the tool kept clear at the ends of every cut,
// and the refusals. No drawing or screen is behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/entfields.h"
#include "core/menu.h"
#include "machining/lathe_command.h"
#include "tests/support/records.h"

namespace {
using testsupport::line;

// A groove with 45-degree walls from the start S (30, 20) down to a floor at y 15 and up to
// the end E (0, 20), cut downwards from S's side; a narrow tool pointing down with its tip,
// the reference point, at (50, 0).
lathe::Roughing groove() {
  lathe::Roughing w;
  w.shape = {line(30, 20, 25, 15), line(25, 15, 5, 15), line(5, 15, 0, 20)};
  w.tool = {line(50, 0, 49.5f, 3), line(49.5f, 3, 50.5f, 3), line(50.5f, 3, 50, 0)};
  w.rx = 50, w.ry = 0;
  w.start_y = 20;
  w.d = -1.0f;
  w.vy = -1.0f;
  w.ymin = 15, w.ymax = 20;
  return w;
}

bool horizontal(const Eva& e) {
  return type_whole(e) == ENT_LINE && std::fabs(line_y1(e) - line_y2(e)) < 1e-4f;
}

TEST(LatheRough, CutsEvenLevelsDownToJustAboveTheFloorWithTheToolJustClear) {
  const lathe::Roughing w = groove();
  const lathe::Rough r = lathe::rough(w, 1.0f);
  ASSERT_EQ(r.refusal, lathe::Refusal::none);
  ASSERT_FALSE(r.path.empty());
  const lathe::Setup s{&w.shape, &w.tool, w.rx, w.ry};
  // The depth from 0.01 inside the start to 0.01 above the floor, 4.98, in five even steps:
  // one solid cut across each level below the first.
  for (int k = 1; k <= 5; ++k) {
    const float level = 19.99f - 0.996f * static_cast<float>(k);
    SCOPED_TRACE(level);
    std::vector<Eva> cuts;
    for (const Eva& e : r.path)
      if (horizontal(e) && line_style(e) == 1.0f && std::fabs(line_y1(e) - level) < 1.5e-3f &&
          std::fabs(line_x1(e) - line_x2(e)) > 3.0f)
        cuts.push_back(e);
    ASSERT_EQ(cuts.size(), 1u);
    // The walls at this height, and the tool placed at either end of the cut: clear of the
    // shape a little inside, into it a little outside.
    const float y = line_y1(cuts[0]);
    const float lo = std::min(line_x1(cuts[0]), line_x2(cuts[0])),
                hi = std::max(line_x1(cuts[0]), line_x2(cuts[0]));
    EXPECT_NEAR(lo, 20.0f - y, 0.05f);
    EXPECT_NEAR(hi, 10.0f + y, 0.05f);
    EXPECT_FALSE(lathe::TOOLHIT(s, 1, 3, lo + 0.01f, y));
    EXPECT_TRUE(lathe::TOOLHIT(s, 1, 3, lo - 0.05f, y));
    EXPECT_FALSE(lathe::TOOLHIT(s, 1, 3, hi - 0.01f, y));
    EXPECT_TRUE(lathe::TOOLHIT(s, 1, 3, hi + 0.05f, y));
  }
  // Nothing is cut below the last level or outside the groove.
  for (const Eva& e : r.path) {
    if (type_whole(e) != ENT_LINE) continue;
    for (float y : {line_y1(e), line_y2(e)}) EXPECT_GE(y, 15.0f);
    for (float x : {line_x1(e), line_x2(e)}) EXPECT_TRUE(x >= 0.0f && x <= 30.0f) << x;
  }
}

TEST(LatheRough, Refusals) {
  lathe::Roughing wide = groove();
  // A tool far wider than the shape: no slide along the level ever clears it.
  wide.tool = {line(50, 0, -1.0e7f, 3), line(-1.0e7f, 3, 1.0e7f, 3), line(1.0e7f, 3, 50, 0)};
  struct Case {
    const char* name;
    lathe::Roughing job;
    float distance;
    lathe::Refusal want;
  } cases[] = {
      {"no distance", groove(), 0.0f, lathe::Refusal::distance},
      {"a distance that is not a number", groove(), std::nanf(""), lathe::Refusal::distance},
      {"more than 199 levels", groove(), 0.001f, lathe::Refusal::too_many_lines},
      {"a tool that cannot be cleared", wide, 1.0f, lathe::Refusal::contour},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const lathe::Rough r = lathe::rough(c.job, c.distance);
    EXPECT_EQ(r.refusal, c.want);
    EXPECT_TRUE(r.path.empty());
  }
}

}  // namespace
