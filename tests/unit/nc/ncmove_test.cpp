// Move preparation: entities to word values, and arcs split at the quadrants.
#include <cmath>

#include "nc_fixture.h"

using namespace nctest;

namespace {
constexpr float kPi = 3.14159265f;

Eva point(float x, float y, float z = 0) {
  Eva e{};
  EV(e, 7) = 1;
  EV(e, 1) = x;
  EV(e, 2) = y;
  EV(e, 3) = z;
  return e;
}
Eva line(float x0, float y0, float x1, float y1, int dir = 1, int style = 1) {
  Eva e{};
  EV(e, 7) = 2;
  EV(e, 1) = x0;
  EV(e, 2) = y0;
  EV(e, 4) = x1;
  EV(e, 5) = y1;
  EV(e, 9) = static_cast<float>(style);
  EV(e, 10) = static_cast<float>(dir);
  return e;
}
Eva arc(float cx, float cy, float r, float a0, float a1, int dir = 1) {
  Eva e{};
  EV(e, 7) = 3;
  EV(e, 1) = cx;
  EV(e, 2) = cy;
  EV(e, 4) = r;
  EV(e, 5) = a0;
  EV(e, 6) = a1;
  EV(e, 10) = static_cast<float>(dir);
  return e;
}
std::string emit(const Eva& e) {
  int16_t ir = 0;
  ENT2MOVE(e, 0, ir);
  if (ir != 0) return "ERR";
  int16_t ir2 = 0;
  NCBLKTXT(ir2);
  NCOUTBLK(ir2);
  return fld::get_text(NCFILE.STRING);
}
}  // namespace

TEST(Ent2Move, PointsLinesArcsAbsolute) {
  load({{1, 2}, {2, 2}});
  NCMOD.ISPEED = 1;
  EXPECT_EQ(emit(point(0, 0)), "G01 X0.000 Y0.000");
  EXPECT_EQ(emit(line(0, 0, 10, 5)), "G01 X10.000 Y5.000");
  EXPECT_EQ(emit(line(10, 5, 20, 5, -1)), "G01 X10.000 Y5.000");  // travels to the stored start
  EXPECT_EQ(emit(line(10, 5, 0, 0, 1, 2)), "G00 X0.000 Y0.000");  // dashed: rapid in feed mode
  // Counter-clockwise quarter from (10,0) around the origin, centre words incremental.
  MOVDATA.XLAST = 10;
  MOVDATA.YLAST = 0;
  EXPECT_EQ(emit(arc(0, 0, 10, 0, kPi / 2)), "G03 X0.000 Y10.000 I-10.000 J0.000");
  MOVDATA.XLAST = 0;
  MOVDATA.YLAST = 10;
  EXPECT_EQ(emit(arc(0, 0, 10, 0, kPi / 2, -1)), "G02 X10.000 Y0.000 I0.000 J-10.000");
}

TEST(Ent2Move, ZChangesAndPlunges) {
  load({{1, 2}, {2, 2}});
  NCMOD.ISPEED = 1;
  NCMOD.ZCURRENT = -2;
  EXPECT_EQ(emit(point(1, 1)), "G01 X1.000 Y1.000 Z-2.000");
  EXPECT_EQ(emit(point(2, 1)), "G01 X2.000 Y1.000");  // Z unchanged: no Z word
  NCMOD.ZCURRENT = -3;
  MOVDATA.XLAST = 10;
  MOVDATA.YLAST = 0;
  EXPECT_EQ(emit(arc(0, 0, 10, 0, kPi / 2)), "G03 X0.000 Y10.000 Z-3.000 I-10.000 J0.000");
}

TEST(Ent2Move, ProgramZeroAndDisplacement) {
  load({{1, 2}, {2, 2}});
  NCMOD.XABSOR = 5;
  NCMOD.YABSOR = 5;
  NCMOD.ZCURRENT = 1;
  EXPECT_EQ(emit(point(5, 5)), "G00 X0.000 Y0.000 Z1.000");
}

TEST(Ent2Move, ScaleFactorsNeverTouchTheSweepAndAlwaysScaleR) {
  load({{1, 2}, {2, 2}, {11, 2}}, {{13, 2}, {14, 3}});
  MOVDATA.XLAST = 10;
  MOVDATA.YLAST = 0;
  // I J R C: I and R by the X factor, J by the Y factor, the sweep as it is.
  EXPECT_EQ(emit(arc(0, 0, 10, 0, kPi / 2)), "G03 I-20.000 J0.000 R20.000 C90.000");
  load({{1, 2}, {2, 2}, {11, 4}}, {{13, 2}, {14, 2}});
  MOVDATA.XLAST = 10;
  MOVDATA.YLAST = 0;
  EXPECT_EQ(emit(arc(0, 0, 10, 0, kPi / 2)), "G03 X0.000 Y20.000 R20.000");
}

TEST(Ent2Move, IncrementalPoints) {
  load({{1, 1}, {2, 2}});
  MOVDATA.XLAST = 1;
  MOVDATA.YLAST = 1;
  EXPECT_EQ(emit(point(3, 0)), "G00 X2.000 Y-1.000");
  EXPECT_EQ(emit(point(3, 0)), "G00 X0.000 Y0.000");
}

TEST(Ent2Move, PolarMoveNearTheAxisStops) {
  load({{1, 2}, {2, 2}});
  NCACTION.IMILLATH = 1;
  MOVDATA.XLAST = 10;
  MOVDATA.YLAST = 0;
  int16_t ir = 0;
  ENT2MOVE(point(0.0005f, 0.0005f), 0, ir);
  EXPECT_EQ(ir, -1);
  ENT2MOVE(point(0, 10), 0, ir);
  EXPECT_EQ(ir, 0);
  EXPECT_NEAR(MOVDATA.MOVVAL[0], 90.0f, 1e-3);
  EXPECT_NEAR(MOVDATA.MOVVAL[1], 10.0f, 1e-4);
}

TEST(Ent2Move, RoutingRapidsAlwaysCarryZ) {
  // A rapid of the routing machine states its height: the cut depth where the tool is already
  // down, its own height where the tool is above it (never forced down to the depth).
  struct Case {
    float zlast, zcurrent, want;
  };
  for (const Case c : {Case{-1, 5, -1}, Case{5, 5, 5}, Case{20, 20, 20}}) {
    load({{1, 2}, {2, 2}, {23, 14}}, {{4, -1}});
    MOVDATA.ZLAST = c.zlast;
    NCMOD.ZCURRENT = c.zcurrent;
    int16_t ir = 0;
    ENT2MOVE(point(1, 1), 0, ir);
    EXPECT_EQ(MOVDATA.NUMVAL, 3) << c.zlast;
    EXPECT_FLOAT_EQ(MOVDATA.MOVVAL[2], c.want) << c.zlast;
  }
}

TEST(Ent2Move, LatheModeNeverAddsZ) {
  load({{1, 2}, {2, 2}, {6, 2}});
  NCMOD.ZCURRENT = -4;
  int16_t ir = 0;
  ENT2MOVE(point(1, 1), 0, ir);
  EXPECT_EQ(MOVDATA.NUMVAL, 2);
}

TEST(ArcQuad, Splits) {
  struct Case {
    float a0, a1;
    int dir;
    int n;
    std::vector<std::pair<float, float>> pieces;
  };
  const float q = kPi / 2;
  const Case cases[] = {
      {0, 2 * kPi, 1, 4, {{0, q}, {q, 2 * q}, {2 * q, 3 * q}, {3 * q, 4 * q}}},
      {0.2f, 1.0f, 1, 1, {{0.2f, 1.0f}}},
      {0.2f, q + 0.00005f, 1, 1, {{0.2f, q + 0.00005f}}},  // a cut within 0.0001 of the end is none
      {1.0f, 2.0f, 1, 2, {{1.0f, q}, {q, 2.0f}}},
      {1.0f, 2.0f, -1, 2, {{q, 2.0f}, {1.0f, q}}},  // clockwise: from the end to the start
      {5.0f, 7.0f, 1, 2, {{5.0f, 4 * q}, {4 * q, 7.0f}}},
  };
  for (const Case& c : cases) {
    std::array<Eva, 6> pieces{};
    int16_t n = 0, ir = 0;
    ARCQUAD(arc(0, 0, 1, c.a0, c.a1, c.dir), n, pieces, ir);
    ASSERT_EQ(n, c.n) << c.a0 << " " << c.a1;
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(EV(pieces[static_cast<std::size_t>(i)], 5), c.pieces[static_cast<std::size_t>(i)].first,
                  1e-5);
      EXPECT_NEAR(EV(pieces[static_cast<std::size_t>(i)], 6), c.pieces[static_cast<std::size_t>(i)].second,
                  1e-5);
    }
  }
}

TEST(SplitArc, PiecesKeepTheFormatsLimitAndNoneIsTooShort) {
  // Arcs starting on, just before and just after a quarter, short and whole, both senses: the
  // pieces join in the order of travel, cover the arc, none longer than the limit (and a hair),
  // none shorter than the least length asked for.
  const double q = 1.5707963267948966;
  const double starts[] = {0, 1e-5, -1e-5, q - 3e-5, q + 3e-5, 2.0, 4 * q - 5e-5};
  const double sweeps[] = {1e-3, 0.5, q, q + 4e-5, 2 * q - 1e-5, 3 * q, 4 * q};
  for (double limit : {q, 2 * q}) {
    for (double a0 : starts) {
      for (double sw : sweeps) {
        for (int dir : {1, -1}) {
          SCOPED_TRACE(std::to_string(limit) + " " + std::to_string(a0) + " " + std::to_string(sw) + " " +
                       std::to_string(dir));
          const Eva a = arc(0, 0, 10, static_cast<float>(a0), static_cast<float>(a0 + sw), dir);
          const double min_len = 0.002;
          const auto pieces = nc::split_arc(a, limit, min_len);
          ASSERT_FALSE(pieces.empty());
          double total = 0;
          for (std::size_t i = 0; i < pieces.size(); ++i) {
            const double s = EV(pieces[i], 6) - EV(pieces[i], 5);
            total += s;
            EXPECT_LE(s, limit + 2e-4);
            if (pieces.size() > 1) {
              EXPECT_GE(s * 10, min_len - 1e-6);
            }
            if (i > 0) {
              // Forward travel: this piece starts where the one before ended; backward the other way.
              if (dir == 1) {
                EXPECT_NEAR(EV(pieces[i], 5), EV(pieces[i - 1], 6), 1e-6);
              } else {
                EXPECT_NEAR(EV(pieces[i], 6), EV(pieces[i - 1], 5), 1e-6);
              }
            }
          }
          EXPECT_NEAR(total, static_cast<float>(a0 + sw) - static_cast<float>(a0), 2e-5);
        }
      }
    }
  }
}
