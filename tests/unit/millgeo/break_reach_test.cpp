// The reaches behind the break at every intersection: an entity is tried only against cutters
// whose reach overlaps its own (core/boxindex.h files them), so every point the break can take
// for a crossing must lie in the reach of both entities.
// Records are built in memory; nothing is stored.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/geom.h"
#include "core/records.h"
#include "drafting/breakent.h"
#include "tests/support/records.h"

namespace {
using breakent::Reach;
using testsupport::arc;
using testsupport::line;

constexpr float PI = 3.14159265f;

bool inside(const Reach& r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// The crossings of a and b that the break would split at, as it finds them: the intersection
// of the two lines or circles, on the span of both.
std::vector<std::pair<float, float>> taken(const Eva& a, const Eva& b) {
  float px[2], py[2], pz[2];
  int16_t count = -1;
  INTENT3(a, b, px[0], py[0], pz[0], px[1], py[1], pz[1], count);
  std::vector<std::pair<float, float>> out;
  for (int q = 0; q < count && q < 2; ++q) {
    Eva ca = a, cb = b;
    int16_t on_a = -1, on_b = -1;
    ONENT(px[q], py[q], pz[q], ca, on_a);
    ONENT(px[q], py[q], pz[q], cb, on_b);
    if (on_a == 1 && on_b == 1) out.emplace_back(px[q], py[q]);
  }
  return out;
}

void expect_within_reaches(const Eva& a, const Eva& b, int& met) {
  const Reach ra = breakent::reach(a), rb = breakent::reach(b);
  for (const auto& [x, y] : taken(a, b)) {
    ++met;
    EXPECT_TRUE(inside(ra, x, y)) << "(" << x << ", " << y << ") outside the first entity's reach";
    EXPECT_TRUE(inside(rb, x, y)) << "(" << x << ", " << y << ") outside the second entity's reach";
  }
}

Eva tilted(Eva e, float rx, float ry) {
  EV(e, 11) = rx;
  EV(e, 12) = ry;
  return e;
}

TEST(BreakReach, HoldsEveryCrossingAtTheEdgesOfTheTolerances) {
  Eva raised = line(-10, 0.0009f, 10, 0.0009f);
  EV(raised, 3) = EV(raised, 6) = 0.0009f;  // within the 0.001 an arc's plane allows
  Eva skew = line(5, -10, 5, 10);
  EV(skew, 3) = EV(skew, 6) = 0.00009f;  // within the 0.0001 two lines may stand apart
  struct Case {
    const char* name;
    Eva a, b;
  } cases[] = {
      {"a crossing just past a line's end", line(0, 0, 10, 0), line(10.00009f, -5, 10.00009f, 5)},
      {"lines meeting end to end", line(0, 0, 10, 0), line(10, 0, 10, 10)},
      {"a crossing just past an arc's end", arc(0, 0, 1000, 0.5f, 0.502f), line(0, 0, 900, 494.0706f)},
      {"a line touching a large arc", arc(0, 1000, 1000, 4.0f, 5.5f), line(-50, 0, 50, 0)},
      {"arcs touching from outside", arc(0, 0, 5, 0, PI), arc(10, 0, 5, PI / 2, 3 * PI / 2)},
      {"an arc stored above a full turn", arc(0, 0, 10, 7.0f, 8.0f), line(-20, -1, 20, -1)},
      {"an arc stored below zero", arc(0, 0, 10, -2.0f, -1.0f), line(-20, -9, 20, -9)},
      {"an arc whose angles run backwards", arc(0, 0, 10, 2.0f, 1.0f), line(-20, 9, 20, 9)},
      {"arcs in planes 0.0008 apart", tilted(arc(0, 0, 800, 0, 1.0f), 0.0008f, 0),
       tilted(arc(100, 0, 800, 0, 1.5f), 0, 0.0008f)},
      {"an arc turned over", tilted(arc(0, 0, 10, 0.2f, 2.5f), PI, 0), line(-20, 5, 20, 5)},
      {"a line 0.0009 off an arc's plane", arc(0, 0, 10, 0, PI), raised},
      {"lines 0.00009 apart in depth", line(0, 0, 10, 0), skew},
  };
  int met = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_within_reaches(c.a, c.b, met);
    expect_within_reaches(c.b, c.a, met);
  }
  EXPECT_GT(met, 0);
}

TEST(BreakReach, HoldsEveryCrossingOfRandomLinesAndArcs) {
  std::mt19937 rng(7);
  auto u = [&](double a, double b) {
    return static_cast<float>(std::uniform_real_distribution<double>(a, b)(rng));
  };
  auto k = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
  auto entity = [&](float span) {
    switch (k(0, 5)) {
      case 0: {  // on a lattice, so that ends and crossings coincide
        const float q = span / 8;
        const float x = q * k(-4, 4), y = q * k(-4, 4);
        return k(0, 1) ? line(x, y, q * k(-4, 4), y) : line(x, y, x, q * k(-4, 4));
      }
      case 1:
      case 2: return line(u(-span, span), u(-span, span), u(-span, span), u(-span, span));
      case 3: {
        const float a0 = u(0, 2 * PI);
        return arc(u(-span, span), u(-span, span), u(0.01, span), a0, a0 + u(0.001, 2 * PI));
      }
      case 4: {  // a large radius and a small sweep, as the roots and tips of a gear
        const float a0 = u(0, 2 * PI);
        return arc(u(-span, span), u(-span, span), u(span, 10 * span), a0, a0 + u(0.0005, 0.05));
      }
      default: {
        const float a0 = u(-10, 20);
        return tilted(arc(u(-span, span), u(-span, span), u(0.01, span), a0, a0 + u(-1, 7)),
                      u(-0.0009, 0.0009), u(-0.0009, 0.0009));
      }
    }
  };
  int met = 0;
  for (int trial = 0; trial < 20000; ++trial) {
    const float span = trial % 2 ? 10.0f : 2000.0f;
    const Eva a = entity(span), b = entity(span);
    expect_within_reaches(a, b, met);
    if (HasFailure()) {
      ADD_FAILURE() << "trial " << trial;
      return;
    }
  }
  EXPECT_GT(met, 1000);
}

}  // namespace
