// A chain joins ends that lie within the chain gap, not only ends that meet: an arc may start a
// little way from where the piece before it ends. Its block must still be written from the arc's
// own start, its two ends on one circle about its centre, as LinuxCNC's rs274 reads the program.
#include <cmath>
#include <string>

#include "machining/chaincut.h"
#include "mill_fixture.h"
#include "path_check.h"
#include "tests/support/rs274.h"

using namespace milltest;

namespace {
constexpr float PI = 3.14159265f;

struct OffStart {
  const char* name;
  std::vector<Eva> recs;
  float pick_x, pick_y, dir_x, dir_y;
  std::vector<Piece> path;  // the step onto the arc's start is a piece of its own
};

std::vector<OffStart> off_start_drawings() {
  return {
      {"arc forward, 0.005 past the line's end",
       {line(0, 0, 10, 0), arc(10, 5.005f, 5, 1.5f * PI, 2.0f * PI)},
       5,
       0,
       8,
       0,
       {{0, 0, 10, 0}, {10, 0, 10, 0.005}, {10, 0.005, 15, 5.005, true, 10, 5.005, 1}}},
      // Off across the arc, not along it: a step along the arc would leave the radius alone.
      {"arc travelled backwards, its end 0.005 from the line's end",
       {line(20, 5.005f, 15.005f, 5.005f), arc(10, 5.005f, 5, 1.5f * PI, 2.0f * PI, -1.0f)},
       18,
       5.005f,
       16,
       5.005f,
       {{20, 5.005, 15.005, 5.005}, {15.005, 5.005, 15, 5.005}, {15, 5.005, 10, 0.005, true, 10, 5.005, -1}}},
      {"arc forward, 0.0026 off across both axes",
       {line(0, 0, 10, 0), arc(10.002f, 5.0017f, 5, 1.5f * PI, 2.0f * PI)},
       5,
       0,
       8,
       0,
       {{0, 0, 10, 0}, {10, 0, 10.002, 0.0017}, {10.002, 0.0017, 15.002, 5.0017, true, 10.002, 5.0017, 1}}},
  };
}

class ArcStart : public MillTest {
 protected:
  void SetUp() override {
    if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
    MillTest::SetUp();
    CURSTAT.XORIG = -30.0f;
  }
  void TearDown() override {
    if (rs274::available()) MillTest::TearDown();
  }
};
}  // namespace

TEST_F(ArcStart, ArcWrittenFromItsOwnStartWhenTheChainJoinsWithinTheGap) {
  for (const char* cfg : {"CAM-1.CFG", "MILLINCH.CFG"}) {
    for (const OffStart& d : off_start_drawings()) {
      SCOPED_TRACE(std::string(cfg) + ", " + d.name);
      TearDown();
      SetUp();
      CURMODE.CHAINGAP = 0.01f;
      draw(d.recs);
      open_job(cfg);
      const double unit = nc::output_unit();
      pick(d.pick_x, d.pick_y);
      pick(d.dir_x, d.dir_y);
      feed("key 93");
      int16_t ir = -5;
      CHAINCUT("auto", ir);
      EXPECT_EQ(ir, 0);
      const auto tap = finish();
      std::string text;
      for (const auto& l : tap) text += l + "\n";
      const rs274::Result r = rs274::run(dir_ / "PART.TAP");
      ASSERT_TRUE(r.ran);
      EXPECT_TRUE(r.errors.empty()) << r.errors[0] << "\nin\n" << text;
      int arcs = 0;
      for (const auto& m : r.moves) {
        if (m.motion < 2) continue;
        ++arcs;
        const double r0 = std::hypot(m.x0 - m.cx, m.y0 - m.cy), r1 = std::hypot(m.x1 - m.cx, m.y1 - m.cy);
        EXPECT_LE(std::fabs(r0 - r1), unit + 1e-9) << "arc ends not on one circle\n" << text;
      }
      EXPECT_GE(arcs, 1) << text;
      // The whole contour, every piece at the cutting depth, the step onto the arc's start fed.
      expect_follows(r.moves, d.path, unit);
      for (const auto& m : r.moves)
        if (m.motion != 0 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > unit) { EXPECT_NEAR(m.z1, -1.0, unit); }
    }
  }
}
