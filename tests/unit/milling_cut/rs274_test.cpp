// The programs that the shipped G-code formats write, judged by a real controller's interpreter
// (LinuxCNC's rs274): every program is accepted, and the canonical moves it makes of them follow
// the drawn contours, arc centres and turning senses included, and reach every drilled hole.
#include <filesystem>

#include "machining/chaincut.h"
#include "machining/drill.h"
#include "mill_fixture.h"
#include "path_check.h"
#include "tests/support/rs274.h"

using namespace milltest;

namespace {
constexpr float PI = 3.14159265f;
constexpr double kTol = 0.001;

class Rs274 : public MillTest {
 protected:
  void SetUp() override {
    if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
    MillTest::SetUp();
    // The chains start at the origin, where the interpreter starts too; the view reaches left
    // of it for the drawings that lie there.
    CURSTAT.XORIG = -30.0f;
    drill::params() = drill::Params{};
    drill::forget_holes();
  }
  void TearDown() override {
    if (rs274::available()) MillTest::TearDown();
  }
  int16_t cut_all(float px, float py, float dx, float dy) {
    pick(px, py);
    pick(dx, dy);
    feed("key 93");
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    return ir;
  }
  // The finished program as the interpreter runs it; its errors fail the test.
  rs274::Result judge() {
    const auto tap = finish();
    rs274::Result r = rs274::run(dir_ / "PART.TAP");
    EXPECT_TRUE(r.ran);
    std::string text;
    for (const auto& l : tap) text += l + "\n";
    EXPECT_TRUE(r.errors.empty()) << r.errors[0] << "\nin\n" << text;
    return r;
  }
};

struct Drawing {
  const char* name;
  std::vector<Eva> recs;
  float pick_x, pick_y, dir_x, dir_y;  // the first piece and the direction point
  float tool_x, tool_y;                // the tool over the start of the chain
  std::vector<Piece> path;
};

std::vector<Drawing> mill_drawings() {
  return {
      // Lines and arcs turning both ways: a half circle out at the right, a bite in at the top.
      {"closed contour",
       {line(0, 0, 20, 0), arc(20, 5, 5, 1.5f * PI, 2.5f * PI), line(20, 10, 10, 10),
        arc(5, 10, 5, PI, 2.0f * PI), line(0, 10, 0, 0)},
       10,
       0,
       18,
       0,
       0,
       0,
       {{0, 0, 20, 0},
        {20, 0, 20, 10, true, 20, 5, 1},
        {20, 10, 10, 10},
        {10, 10, 0, 10, true, 5, 10, -1},
        {0, 10, 0, 0}}},
      {"slot cut against its drawing",
       {line(-20, 0, 0, 0), arc(0, 5, 5, 1.5f * PI, 2.5f * PI), line(0, 10, -20, 10),
        arc(-20, 5, 5, 0.5f * PI, 1.5f * PI)},
       -10,
       0,
       -18,
       0,
       0,
       0,
       {{0, 0, -20, 0},
        {-20, 0, -20, 10, true, -20, 5, -1},
        {-20, 10, 0, 10},
        {0, 10, 0, 0, true, 0, 5, -1}}},
      {"open chain with a quarter arc",
       {line(0, 0, 10, 0), arc(10, 5, 5, 1.5f * PI, 2.0f * PI), line(15, 5, 15, 15)},
       5,
       0,
       8,
       0,
       0,
       0,
       {{0, 0, 10, 0}, {10, 0, 15, 5, true, 10, 5, 1}, {15, 5, 15, 15}}},
  };
}
}  // namespace

TEST_F(Rs274, ContoursInEveryMillingFormat) {
  for (const char* cfg : {"CAM-1.CFG", "MILLINCH.CFG"}) {
    for (const Drawing& d : mill_drawings()) {
      SCOPED_TRACE(std::string(cfg) + ", " + d.name);
      TearDown();
      SetUp();
      draw(d.recs);
      open_job(cfg);
      // The tool starts where the interpreter starts, at the origin.
      EXPECT_EQ(cut_all(d.pick_x, d.pick_y, d.dir_x, d.dir_y), 0);
      const rs274::Result r = judge();
      expect_follows(r.moves, d.path, kTol);
      // The cuts run at the cutting depth.
      for (const auto& m : r.moves)
        if (m.motion != 0 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > kTol) { EXPECT_NEAR(m.z1, -1.0, kTol); }
    }
  }
}

TEST_F(Rs274, EveryDrillCycleReachesEveryHole) {
  // Each cycle alone in a job, and all of them one after the other on the same holes (each
  // change of cycle restating its parameters). The interpreter's back boring takes other words
  // (I, J, K and a turning spindle) than the shift Q of the cycle menu, so G87 is left out.
  const char* const cycles[] = {"1", "2", "3", "4", "5", "7", "8"};
  const float holes[2][2] = {{5, 5}, {12, 5}};
  auto reached = [](const rs274::Result& r, float x, float y) {
    int n = 0;
    for (const auto& m : r.moves)
      if (m.motion == 1 && std::hypot(m.x1 - x, m.y1 - y) <= kTol && std::fabs(m.z1 + 1.0) <= kTol) ++n;
    return n;
  };
  for (const char* cfg : {"CAM-1.CFG", "MILLINCH.CFG"}) {
    for (const char* cy : cycles) {
      SCOPED_TRACE(std::string(cfg) + ", cycle item " + cy);
      TearDown();
      SetUp();
      draw({point(holes[0][0], holes[0][1]), point(holes[1][0], holes[1][1])});
      open_job(cfg);
      const bool third = std::string("137").find(cy[0]) != std::string::npos;  // a peck or a dwell
      // The blank item is a plain feed down at the hole: it takes no cycle parameters.
      if (cy[0] == '8')
        feed("type 8");
      else
        feed(std::string("type ") + cy + "\next f1\ntype 2\nkey enter\ntype 10\nkey enter" +
             (third ? "\ntype 0.5\nkey enter" : ""));
      for (const auto& h : holes) pick(h[0], h[1]);
      feed("key esc\nkey esc");
      int16_t ir = -5;
      DRILLCYC(ir);
      EXPECT_EQ(ir, 27);
      const rs274::Result r = judge();
      for (const auto& h : holes) EXPECT_GE(reached(r, h[0], h[1]), 1) << h[0] << " " << h[1];
    }
    SCOPED_TRACE(std::string(cfg) + ", every cycle in turn");
    TearDown();
    SetUp();
    draw({point(holes[0][0], holes[0][1]), point(holes[1][0], holes[1][1])});
    open_job(cfg);
    feed("type 1\next f1\ntype 2\nkey enter\ntype 10\nkey enter\ntype 0.5\nkey enter");
    for (const auto& h : holes) pick(h[0], h[1]);
    feed("key esc");
    for (const char* cy : {"2", "3", "4", "5", "7", "8"})
      feed(std::string("type ") + cy + "\next f2\nkey esc");
    feed("type 9\nkey esc");
    int16_t ir = -5;
    DRILLCYC(ir);
    EXPECT_EQ(ir, 27);
    const rs274::Result r = judge();
    for (const auto& h : holes) EXPECT_GE(reached(r, h[0], h[1]), 7) << h[0] << " " << h[1];
  }
}

TEST_F(Rs274, ParameterWordsNeverReachPlainMovesOrTheCancel) {
  // Parameters given at G81 and left unused, then the cancel, the blank item with parameters of
  // its own, and G83: the interpreter takes R only with a cycle, and G83 only with its peck.
  const float holes[2][2] = {{5, 5}, {12, 5}};
  for (const char* cfg : {"CAM-1.CFG", "MILLINCH.CFG"}) {
    SCOPED_TRACE(cfg);
    TearDown();
    SetUp();
    drill::params() = drill::Params{2, 10, 0.5f, 0};
    draw({point(holes[0][0], holes[0][1]), point(holes[1][0], holes[1][1])});
    open_job(cfg);
    const std::string params = "\next f1\ntype 2\nkey enter\ntype 10\nkey enter";
    feed("type 2" + params + "\nkey esc\ntype 9\ntype 8" + params);
    pick(holes[0][0], holes[0][1]);
    feed("key esc\ntype 2" + params + "\nkey esc\ntype 8");
    pick(holes[1][0], holes[1][1]);
    feed("key esc\ntype 3\next f2\nkey esc\nkey esc");
    int16_t ir = -5;
    DRILLCYC(ir);
    EXPECT_EQ(ir, 27);
    judge();
  }
}

TEST_F(Rs274, LatheProfile) {
  // Drawing X runs along the spindle (machine Z), drawing Y is the radius (machine X, written as
  // a diameter); the interpreter's XZ plane gives the same two axes.
  // A facing cut from the axis, a diameter, a clockwise round into a shoulder, a larger diameter.
  draw({line(0, 0, 0, 5), line(0, 5, -10, 5), arc(-10, 10, 5, PI, 1.5f * PI), line(-15, 10, -25, 10)});
  open_job("LATHE.CFG");
  EXPECT_EQ(cut_all(0, 2.5f, 0, 4), 0);
  const rs274::Result r = judge();
  expect_follows(r.moves,
                 {{0, 0, 0, 5}, {0, 5, -10, 5}, {-10, 5, -15, 10, true, -10, 10, -1}, {-15, 10, -25, 10}},
                 kTol);
}
