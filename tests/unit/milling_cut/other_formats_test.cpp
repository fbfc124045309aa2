// Whole jobs in the formats that are not G code (conversational, word format, plotter, indexer),
// cut as an operator does (a point move over the chain, the chain cut, the tool up, holes
// drilled) and read back by the tests' own readers of each controller: the moves must follow the
// drawing and keep the machining rules. A format that cannot hold a job refuses it with a
// message, and that counts as held.
#include <cstdio>
#include <random>

#include "machining/chaincut.h"
#include "machining/drill.h"
#include "machining/ncconv.h"
#include "machining/toolmove.h"  // ZMOVE, as the stand-in of stubs.cpp does it
#include "mill_fixture.h"
#include "path_check.h"
#include "tests/support/generated.h"
#include "tests/support/ncjudge.h"
#include "tests/support/ncreaders.h"
#include "tests/support/ncrules.h"

using namespace milltest;

namespace {
constexpr float PI = 3.14159265f;
constexpr float kClear = 2.0f, kCut = -1.0f;

enum class Reader { convers, wordfmt, plotter, indexer };
struct Format {
  const char* cfg;
  Reader reader;
  double tol;        // the output resolution, and a little
  double max_sweep;  // the longest arc of one block
};
const Format kFormats[] = {
    {"CONVERS.CFG", Reader::convers, 0.001, 360},
    {"WORDFMT.CFG", Reader::wordfmt, 0.001, 360},
    {"PLOTTER.CFG", Reader::plotter, 0.5 / 40 + 0.001, 360},
    {"INDEXER.CFG", Reader::indexer, 0.001, 90},
};

rs274::Result read_back(const Format& f, const std::vector<std::string>& tap) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  switch (f.reader) {
    case Reader::convers: return ncreaders::convers(tap, {0, 0, nan});
    case Reader::wordfmt: return ncreaders::wordfmt(tap, {0, 0, nan});
    case Reader::plotter: return ncreaders::plotter(tap, 40.0, {0, 0, nan});
    case Reader::indexer: break;
  }
  // Incremental: the operator sets the tool at the program zero, at the clearance.
  return ncreaders::indexer(tap, 1000.0, {0, 0, kClear});
}

std::string text_of(const std::vector<std::string>& tap) {
  std::string s;
  for (const auto& l : tap) s += l + "\n";
  return s;
}

class OtherFormats : public MillTest {
 protected:
  void SetUp() override {
    MillTest::SetUp();
    drill::params() = drill::Params{};
    drill::forget_holes();
  }
  // The view over a box of the drawing, so that every piece can be picked.
  void view(double x0, double y0, double x1, double y1) {
    const double m = 0.1 * std::max(x1 - x0, y1 - y0) + 2;
    const double s = std::min(600.0 / (x1 - x0 + 2 * m), 440.0 / (y1 - y0 + 2 * m));
    CURSTAT.SCLPIXX = static_cast<float>(s);
    CURSTAT.YSCLPIXX = static_cast<float>(s);
    CURSTAT.SCALE = CURSTAT.PIXPMM / CURSTAT.SCLPIXX;
    CURSTAT.XORIG = static_cast<float>(x0 - m);
    CURSTAT.YORIG = static_cast<float>(y0 - m);
  }
  // A new job; the word-format writer started as the format menu starts it.
  void start_job(const char* cfg) {
    open_job(cfg, kClear, kCut);
    if (NCACTION.IDYNAMIT == 1) {
      int16_t st = ST_FAILED;
      NCCONV(st);
    }
  }
  // POINT MOVE: a rapid to the point at the height the tool is.
  int16_t point_move(float x, float y) {
    NCFILE.CUTEVA = point(x, y, NCMOD.ZCURRENT);
    const int16_t kept = NCMOD.ISPEED;
    NCMOD.ISPEED = 0;
    int16_t ir = -5;
    feed("key enter");  // for the message of a refusal
    NCMOVE(ir);
    script::queue().clear();
    NCMOD.ISPEED = kept;
    return ir;
  }
  // The whole chain; a key waits for the message of a refusal, and goes unused otherwise.
  int16_t cut_chain(float px, float py, float dx, float dy) {
    pick(px, py);
    pick(dx, dy);
    feed("key 93\nkey enter");
    int16_t ir = -5;
    CHAINCUT("auto", ir);
    script::queue().clear();
    return ir;
  }
  int16_t tool_up() {
    fld::set_text(NCSTATE.TOOLUD, "UP");
    int16_t ir = -5;
    ZMOVE(ir);
    return ir;
  }
  // A drill item (G81 unless told) at each hole, as picked.
  int16_t drill(const std::vector<ncrules::Hole>& holes, const char* item = "2") {
    feed(std::string("type ") + item);
    for (const auto& h : holes) pick(static_cast<float>(h.x), static_cast<float>(h.y));
    feed("key esc\nkey esc");
    int16_t ir = -5;
    DRILLCYC(ir);
    return ir;
  }
  // The finished program, read back and judged; the moves for further checks.
  rs274::Result judge(const Format& f, const std::vector<ncrules::Hole>& holes, const std::string& trace) {
    const auto tap = finish();
    rs274::Result r = read_back(f, tap);
    EXPECT_TRUE(r.errors.empty()) << trace << "\n"
                                  << (r.errors.empty() ? "" : r.errors[0]) << "\nin\n"
                                  << text_of(tap);
    ncrules::Limits l;
    l.clearance = kClear;
    l.tol = f.tol;
    l.max_sweep = f.max_sweep;
    auto bad = ncrules::check(r.moves, l);
    const auto hb = ncrules::check_holes(r.moves, holes, l);
    bad.insert(bad.end(), hb.begin(), hb.end());
    EXPECT_TRUE(bad.empty()) << trace << "\n" << (bad.empty() ? "" : bad[0]) << "\nin\n" << text_of(tap);
    return r;
  }
};

// A closed contour drawn counter-clockwise: a rectangle with rounded corners (or one corner cut
// by a diagonal) and a half-circle bite into its top side; the pieces as drawn and as cut.
struct Contour {
  std::vector<Eva> recs;
  std::vector<Piece> ccw;  // travel order, counter-clockwise from the bottom side
  double x0, y0, w, h;
};

Contour contour(double x0, double y0, double w, double h, double r, double b, bool diagonal) {
  Contour c{{}, {}, x0, y0, w, h};
  const double x1 = x0 + w, y1 = y0 + h, xm = x0 + w / 2;
  auto ln = [&](double ax, double ay, double bx, double by) {
    c.recs.push_back(
        line(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx), static_cast<float>(by)));
    c.ccw.push_back({ax, ay, bx, by});
  };
  // An arc drawn from a0 to a1 counter-clockwise, travelled in the given sense.
  auto ar = [&](double cx, double cy, double rad, float a0, float a1, int sense) {
    c.recs.push_back(arc(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(rad), a0, a1));
    const double s = sense > 0 ? a0 : a1, e = sense > 0 ? a1 : a0;
    c.ccw.push_back({cx + rad * std::cos(s), cy + rad * std::sin(s), cx + rad * std::cos(e),
                     cy + rad * std::sin(e), true, cx, cy, sense});
  };
  ln(x0 + r, y0, x1 - r, y0);
  ar(x1 - r, y0 + r, r, 1.5f * PI, 2.0f * PI, 1);
  if (diagonal) {
    ln(x1, y0 + r, x1, y1 - 3 * r);
    ln(x1, y1 - 3 * r, x1 - 3 * r, y1);
    ln(x1 - 3 * r, y1, xm + b, y1);
  } else {
    ln(x1, y0 + r, x1, y1 - r);
    ar(x1 - r, y1 - r, r, 0.0f, 0.5f * PI, 1);
    ln(x1 - r, y1, xm + b, y1);
  }
  ar(xm, y1, b, PI, 2.0f * PI, -1);  // the bite, cut clockwise
  ln(xm - b, y1, x0 + r, y1);
  ar(x0 + r, y1 - r, r, 0.5f * PI, PI, 1);
  ln(x0, y1 - r, x0, y0 + r);
  ar(x0 + r, y0 + r, r, PI, 1.5f * PI, 1);
  return c;
}
}  // namespace

TEST_F(OtherFormats, GeneratedJobsRunAsDrawn) {
  const int n = testsupport::generated_cases(12, 3);
  const std::uint64_t seed0 = testsupport::generated_seed(20261217);
  for (int k = 0; k < n; ++k) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
    std::mt19937_64 rng(seed);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto grid = [](double v) { return std::round(v * 40.0) / 40.0; };  // the plotter's step
    // Small parts near the zero, or large ones anywhere (beyond what the word format holds).
    const bool large = rng() % 3 == 0;
    const double x0 = grid(large ? uni(-500, 300) : uni(-40, 10)),
                 y0 = grid(large ? uni(-400, 200) : uni(-30, 10));
    // An even number of steps wide, so that the middle of the top is on the plotter's grid too.
    const double w = 2 * grid(large ? uni(30, 100) : uni(15, 30)),
                 h = grid(large ? uni(40, 150) : uni(24, 40));
    const double r = grid(uni(1, std::min(w, h) / 8)), b = grid(uni(1, w / 8));
    const bool diagonal = rng() % 2 == 0, reverse = rng() % 2 == 0;
    const char* const item = rng() % 2 == 0 ? "2" : "8";  // G81 or the blank item
    const Contour c = contour(x0, y0, w, h, r, b, diagonal);
    std::vector<ncrules::Hole> holes;
    const int nh = 1 + static_cast<int>(rng() % 3);
    for (int i = 0; i < nh; ++i)
      holes.push_back({grid(x0 + w * (0.25 + 0.2 * i)), grid(y0 + h * (0.3 + 0.15 * (i % 2))), kCut});
    for (const Format& f : kFormats) {
      char trace[200];
      std::snprintf(trace, sizeof trace,
                    "seed %llu (DRAFTMILL_SEED=%llu DRAFTMILL_CASES=1), %s%s%s, drill item %s",
                    static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), f.cfg,
                    diagonal ? ", diagonal" : "", reverse ? ", reversed" : "", item);
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      std::vector<Eva> recs = c.recs;
      for (const auto& hl : holes) recs.push_back(point(static_cast<float>(hl.x), static_cast<float>(hl.y)));
      draw(recs);
      view(x0, y0, x0 + w, y0 + h);
      start_job(f.cfg);
      const Piece& first = c.ccw[0];
      const double len = first.x1 - first.x0;
      const double sx = reverse ? first.x1 : first.x0;
      const int beeps = beeps_logged();
      int16_t ir = point_move(static_cast<float>(sx), static_cast<float>(first.y0));
      if (ir == 0)
        ir = cut_chain(static_cast<float>(first.x0 + len / 2), static_cast<float>(first.y0),
                       static_cast<float>(reverse ? first.x0 + len * 0.15 : first.x0 + len * 0.85),
                       static_cast<float>(first.y0));
      if (ir != 0) {
        // Refused: the operator was told.
        EXPECT_GT(beeps_logged(), beeps);
        continue;
      }
      ASSERT_EQ(tool_up(), 0);
      ASSERT_EQ(drill(holes, item), 27);
      const rs274::Result res = judge(f, holes, trace);
      if (::testing::Test::HasFailure()) return;
      // The contour as drawn, from the start the operator chose.
      std::vector<Piece> path = reverse ? ncjudge::reversed(c.ccw) : c.ccw;
      if (reverse) std::rotate(path.begin(), path.end() - 1, path.end());
      std::vector<rs274::Move> contour_moves;
      for (const auto& m : res.moves)
        if (m.z1 < 0 && m.z0 < 0) contour_moves.push_back(m);
      expect_follows(contour_moves, path, f.tol);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST_F(OtherFormats, HolesAreDrilledInEachControlsOwnForm) {
  // Three holes with G81: each control plunges and comes back up at every hole in its own
  // words (no G-code cycle blocks, which none of them reads), and the indexer's increments add
  // up to no depth left behind.
  const std::vector<ncrules::Hole> holes = {{10, 10, kCut}, {20, 10, kCut}, {30, 10, kCut}};
  for (const Format& f : kFormats) {
    SCOPED_TRACE(f.cfg);
    TearDown();
    SetUp();
    draw({point(10, 10), point(20, 10), point(30, 10)});
    start_job(f.cfg);
    ASSERT_EQ(drill(holes), 27);
    const rs274::Result r = judge(f, holes, f.cfg);
    ASSERT_FALSE(r.moves.empty());
    EXPECT_GE(r.moves.back().z1, kClear - f.tol);
    // Nothing of a cycle reached the program: the controls read no R, F or cycle words.
    for (const auto& l : moves()) EXPECT_EQ(l.find("81"), std::string::npos) << l;
  }
}

TEST_F(OtherFormats, CyclesAControlCannotRunAreRefused) {
  // A peck, a tap or a bore is not a plain plunge: those controls are told so and get nothing;
  // the cancel has no cycle to cancel there and writes nothing either.
  for (const Format& f : kFormats) {
    for (const char* item : {"1", "3", "4", "5", "6", "7", "9"}) {
      SCOPED_TRACE(std::string(f.cfg) + ", item " + item);
      TearDown();
      SetUp();
      draw({point(10, 10)});
      start_job(f.cfg);
      const int beeps = beeps_logged();
      feed(std::string("type ") + item);
      if (item[0] != '9') feed("key enter");  // the message
      feed("key esc");
      int16_t ir = -5;
      DRILLCYC(ir);
      EXPECT_EQ(ir, 27);
      EXPECT_EQ(beeps_logged() > beeps, item[0] != '9');
      EXPECT_TRUE(moves().empty());
    }
  }
}

TEST_F(OtherFormats, WordFormatRefusesToCutADiagonal) {
  // On a control that runs one axis a line, the diagonal (30,0)-(0,20) would come out as an L.
  // The cut is refused with a message, and the chain stops there: the next side is not cut
  // from the wrong place either.
  draw({line(0, 0, 30, 0), line(30, 0, 0, 20), line(0, 20, 0, 0)});
  view(0, 0, 30, 20);
  start_job("WORDFMT.CFG");
  const int beeps = beeps_logged();
  EXPECT_NE(cut_chain(15, 0, 25, 0), 0);
  EXPECT_GT(beeps_logged(), beeps);
  const auto m = moves();
  ASSERT_FALSE(m.empty());
  // The height, the plunge and the first side, then nothing.
  EXPECT_EQ(m.back().substr(4), "GO X 30.0000");
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 30.0f);
  EXPECT_FLOAT_EQ(MOVDATA.YLAST, 0.0f);
}

TEST_F(OtherFormats, PlotterRoundsItsArcWords) {
  // An arc about the zero from (20, 0) through 60 degrees to (10, 17.3205): its end X,
  // 9.9999995 in single precision, is 400 plotter units, not 399.
  draw({arc(0, 0, 20, 0.0f, PI / 3.0f)});
  start_job("PLOTTER.CFG");
  NCMOD.ISPEED = 1;
  MOVDATA.XLAST = 20.0f;
  int16_t ir = -5;
  CUTENT(1, 'Y', ir);
  ASSERT_EQ(ir, 0);
  const auto m = moves();
  ASSERT_FALSE(m.empty());
  EXPECT_EQ(m.back(), "arc_to_point:ccw,X,-800,400,Y,0,693;");
}

TEST_F(OtherFormats, FullCirclesBothWays) {
  // A circle cut counter-clockwise and clockwise, entered at its right: one block, or quarter
  // circles where the format takes no more, each about the drawn centre in the drawn sense.
  for (const Format& f : kFormats) {
    for (const int sense : {1, -1}) {
      SCOPED_TRACE(std::string(f.cfg) + (sense > 0 ? ", counter-clockwise" : ", clockwise"));
      TearDown();
      SetUp();
      draw({arc(10, 5, 4, 0.0f, 2.0f * PI, static_cast<float>(sense))});
      start_job(f.cfg);
      ASSERT_EQ(point_move(14, 5), 0);
      fld::set_text(NCSTATE.TOOLUD, "DN");
      int16_t ir = -5;
      ZMOVE(ir);
      ASSERT_EQ(ir, 0);
      CUTENT(1, 'Y', ir);
      ASSERT_EQ(ir, 0);
      ASSERT_EQ(tool_up(), 0);
      const rs274::Result r = judge(f, {}, f.cfg);
      // The cuts at depth: arcs about the centre in the drawn sense, a whole turn between them.
      double turned = 0;
      for (const auto& m : r.moves) {
        if (!(m.z0 < 0 && m.z1 < 0)) continue;
        ASSERT_EQ(m.motion, sense > 0 ? 3 : 2);
        EXPECT_NEAR(m.cx, 10, f.tol);
        EXPECT_NEAR(m.cy, 5, f.tol);
        EXPECT_NEAR(std::hypot(m.x1 - 10, m.y1 - 5), 4, f.tol);
        turned += ncrules::detail::sweep(m);
      }
      EXPECT_NEAR(turned, 360, 0.01);
    }
  }
}

TEST_F(OtherFormats, WordFormatArcCentresAreInProgramCoordinates) {
  // With the program zero at (10, 2), the arc about (15, 5) has its centre at (5, 3), as the
  // axis lines around it count.
  draw({arc(15, 5, 3, 0.0f, 0.5f * PI)});
  start_job("WORDFMT.CFG");
  NCMOD.XABSOR = 10.0f;
  NCMOD.YABSOR = 2.0f;
  NCMOD.ISPEED = 1;
  ASSERT_EQ(point_move(18, 5), 0);
  int16_t ir = -5;
  CUTENT(1, 'Y', ir);
  ASSERT_EQ(ir, 0);
  const auto m = moves();
  ASSERT_GE(m.size(), 4u);
  EXPECT_EQ(m[m.size() - 3].substr(4), " XC=  5.0000");
  EXPECT_EQ(m[m.size() - 2].substr(4), " YC=  3.0000");
  EXPECT_EQ(m.back().substr(4), "  A=  90.000");
}
