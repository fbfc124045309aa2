// Programs written elsewhere, in the styles others write them (upper and lower case, comments of
// both kinds, G90 and G91 alone and mixed with moves, I J and R arcs, whole and decimal numbers,
// with and without block numbers, % and O lines), read back into the drawing and laid over what
// LinuxCNC's interpreter makes of the same files; and lines the reading does not understand
// counted and reported.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>

#include "core/matrix.h"
#include "tests/support/generated.h"
#include "tests/support/ncjob.h"

#include "core/store.h"
#include "ncsim_fixture.h"
#include "tests/support/rs274.h"

using namespace ncsimtest;

namespace {
namespace fs = std::filesystem;
constexpr double kTol = 0.001;

const fs::path kPrograms = fs::path(DRAFTMILL_SOURCE_DIR) / "tests/unit/ncsim/programs";

std::vector<std::string> file_lines(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(l);
  }
  return v;
}

// In the plane of XY, XZ (first Z, then X) or YZ (Y, then Z), as the interpreter gives moves.
void to_plane(int plane, double x, double y, double z, double& a, double& b, double& c) {
  if (plane == 18)
    a = z, b = x, c = y;
  else if (plane == 19)
    a = y, b = z, c = x;
  else
    a = x, b = y, c = z;
}

class ReadBack : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    options({{1, 2}, {2, 2}});  // the format loaded before the reading: absolute, 3 decimals
  }
  // Reads the program into the drawing as the reading command does after the format guess (an
  // operator answering "absolute" and "with point" where the first lines do not tell), from the
  // program zero at the origin. The lines not understood.
  long read(const std::vector<std::string>& lines) {
    ncsimul::Reading rd = begin_reading(lines);
    NcText<79> work{};
    for (const auto& l : lines) ncsimul::read_line(l, work, rd);
    return rd.not_read;
  }
  // The state the reading starts from, before its first line.
  static ncsimul::Reading begin_reading(const std::vector<std::string>& lines) {
    DISPLAY.IDISPLAY = 0;
    DISPLAY.XLSTSHW = DISPLAY.YLSTSHW = DISPLAY.ZLSTSHW = 0.0f;
    NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
    const ncread::FormatGuess g = ncread::scan_format(lines);
    NCMOD.IABINC = static_cast<int16_t>(g.abinc >= 0 ? g.abinc : 1);
    NCMOD.IRLINT = 0;
    ncsimul::Reading rd;
    rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
    return rd;
  }
  // The interpreter's moves for the lines, written to `name` in the test's folder.
  rs274::Result judged(const char* name, const std::vector<std::string>& lines) const {
    {
      std::ofstream f(dir_ / name, std::ios::binary);
      for (const std::string& l : lines) f << l << "\n";
    }
    return rs274::run(dir_ / name);
  }
  // Runs `one` on each generated case in a fresh fixture, until one fails; the trace names the
  // seed that replays it.
  template <class F>
  void each_seed(std::uint64_t fixed_seed, int release_count, int sanitized_count, F one) {
    const std::uint64_t seed = testsupport::generated_seed(fixed_seed);
    const int n = testsupport::generated_cases(release_count, sanitized_count);
    for (int c = 0; c < n && !HasFailure(); ++c) {
      const std::uint64_t s = seed + static_cast<std::uint64_t>(c);
      SCOPED_TRACE("seed " + std::to_string(s) + " (DRAFTMILL_SEED=" + std::to_string(s) +
                   " DRAFTMILL_CASES=1)");
      TearDown();
      SetUp();
      std::mt19937_64 rnd(s);
      one(rnd);
    }
  }
  // The moves stored: lines in world coordinates, arcs in the plane their plane angles tell (see
  // rs274::Move). SWEEPS gets each arc's sweep.
  static std::vector<rs274::Move> drawn_in_planes(std::vector<double>& sweeps) {
    return drawn_in_planes(1, ENTDAT.NUMENT, sweeps);
  }
  // The same for the records FROM to TO.
  static std::vector<rs274::Move> drawn_in_planes(int from, int to, std::vector<double>& sweeps) {
    std::vector<rs274::Move> v;
    sweeps.clear();
    for (int n = from; n <= to; ++n) {
      Eva e{};
      GETENT(n, e);
      const int layer = static_cast<int>(EV(e, 8));
      rs274::Move m;
      if (testsupport::stored_line_move(e, m)) {
        sweeps.push_back(0.0);
      } else if (ENTTYP(e) == 3 && layer == 99) {
        const bool cw = EV(e, 10) < 0;
        const int plane = EV(e, 11) == 0.0f && EV(e, 12) == 0.0f ? 17 : EV(e, 12) == 0.0f ? 18 : 19;
        m.motion = cw ? 2 : 3;
        float s[3], t[3];
        const float c[3] = {EV(e, 1), EV(e, 2), EV(e, 3)};
        ARCPT(e, cw ? EV(e, 6) : EV(e, 5), s[0], s[1], s[2]);
        ARCPT(e, cw ? EV(e, 5) : EV(e, 6), t[0], t[1], t[2]);
        double cz = 0;
        m.plane = plane;
        to_plane(plane, s[0], s[1], s[2], m.x0, m.y0, m.z0);
        to_plane(plane, t[0], t[1], t[2], m.x1, m.y1, m.z1);
        to_plane(plane, c[0], c[1], c[2], m.cx, m.cy, cz);
        sweeps.push_back(EV(e, 6) - EV(e, 5));
      } else {
        continue;
      }
      v.push_back(m);
    }
    return v;
  }
};

// The sweep of an interpreter's arc: a whole turn when it ends where it starts.
double sweep_of(const rs274::Move& m) {
  const double two_pi = 8.0 * std::atan(1.0);
  const double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
  double s = m.motion == 3 ? a1 - a0 : a0 - a1;
  while (s <= 1e-6) s += two_pi;
  while (s > two_pi + 1e-6) s -= two_pi;
  return s;
}

// A program in the forms others write: rapid and feed moves, plane changes alone and on the arc's
// line, arcs of every plane by centre offsets (whole circles among them) and by radius, dwells
// alone and with a motion on the same line, modal moves after a dwell, and blank lines.
std::vector<std::string> generated_program(std::mt19937_64& rnd) {
  std::uniform_real_distribution<double> pos(-80.0, 80.0), off(-30.0, 30.0), turn(0.2, 6.0);
  std::vector<std::string> out = {"G21 G90 G94 F500"};
  double p[3] = {0, 0, 0};
  int plane = 17, motion = -1;
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    return std::string(b);
  };
  auto round4 = [](double v) { return std::round(v * 10000.0) / 10000.0; };
  for (int k = 0; k < 40; ++k) {
    const int op = static_cast<int>(rnd() % 9);
    if (op <= 1) {
      const char* axes = "XYZ";
      std::string l = op == 0 ? "G0" : "G1";
      for (int a = 0; a < 3; ++a)
        if (rnd() % 3 != 0) {
          p[a] = round4(pos(rnd));
          l += std::string(" ") + axes[a] + num(p[a]);
        }
      out.push_back(l);
      motion = op;
    } else if (op == 2) {
      plane = 17 + static_cast<int>(rnd() % 3);
      out.push_back("G" + std::to_string(plane));
    } else if (op <= 5) {
      std::string l;
      // The plane chosen on the arc's own line; it holds once the line is written.
      int arc_plane = plane;
      if (rnd() % 4 == 0) {
        arc_plane = 17 + static_cast<int>(rnd() % 3);
        l = "G" + std::to_string(arc_plane) + " ";
      }
      // The plane's first and second axes (as G02 and G03 turn in it) and their centre words.
      const int u = arc_plane == 17 ? 0 : arc_plane == 18 ? 2 : 1, v = arc_plane == 17 ? 1 : arc_plane == 18 ? 0 : 2;
      const char axes[] = "XYZ", centre[] = "IJK";
      const bool cw = rnd() % 2 == 0;
      l += cw ? "G2" : "G3";
      const double ou = round4(off(rnd)), ov = round4(off(rnd));
      if (std::hypot(ou, ov) < 1.0) continue;
      const double cu = p[u] + ou, cv = p[v] + ov, r = std::hypot(ou, ov);
      const bool whole = op == 5 && rnd() % 2 == 0;
      const bool by_radius = op == 4;
      double eu = p[u], ev = p[v];
      if (!whole) {
        const double a0 = std::atan2(-ov, -ou);
        // Radius arcs of less than half a turn, so that the radius names one centre.
        const double s = by_radius ? std::uniform_real_distribution<double>(0.3, 2.8)(rnd) : turn(rnd);
        const double a1 = cw ? a0 - s : a0 + s;
        eu = round4(cu + r * std::cos(a1));
        ev = round4(cv + r * std::sin(a1));
      }
      if (by_radius && std::hypot(eu - p[u], ev - p[v]) < 1.0) continue;
      l += std::string(" ") + axes[u] + num(eu) + " " + axes[v] + num(ev);
      if (by_radius) {
        // The radius the rounded end lies on, from the start and the centre the interpreter takes.
        const double chord = std::hypot(eu - p[u], ev - p[v]);
        l += " R" + num(std::max(r, chord / 2 + 0.001));
      } else {
        // Offsets from the start, rounded, with the end then rounded onto the same circle.
        l += std::string(" ") + centre[u] + num(ou) + " " + centre[v] + num(ov);
      }
      out.push_back(l);
      plane = arc_plane;
      p[u] = eu, p[v] = ev;
      motion = cw ? 2 : 3;
    } else if (op == 6) {
      if (rnd() % 2 == 0 || motion < 0) {
        out.push_back("G04 P0.5");
        // The motion in force goes on after the dwell.
        if (motion == 0 || motion == 1) {
          p[0] = round4(pos(rnd));
          out.push_back("X" + num(p[0]));
        }
      } else {
        p[0] = round4(pos(rnd)), p[1] = round4(pos(rnd));
        const int m = static_cast<int>(rnd() % 2);
        out.push_back("G04 P.001 G" + std::to_string(m) + " X" + num(p[0]) + " Y" + num(p[1]));
        motion = m;
      }
    } else if (op == 7) {
      out.push_back(rnd() % 2 ? "" : "   ");
    }
  }
  out.push_back("M2");
  return out;
}

// Each drawn move against the interpreter's, in the plane of the program. Without FIRST_START the
// first move's start is not compared (the tool came there by a move the reading left out); with
// HEIGHTS the start heights of lines are compared too.
void compare(const std::vector<rs274::Move>& got, const std::vector<double>& sweeps,
             const std::vector<rs274::Move>& all, bool first_start = true, bool heights = false) {
  // A motion word alone moves nothing, and draws nothing.
  std::vector<rs274::Move> want;
  for (const rs274::Move& m : all)
    if (m.motion >= 2 || std::fabs(m.x1 - m.x0) + std::fabs(m.y1 - m.y0) + std::fabs(m.z1 - m.z0) > 1e-9)
      want.push_back(m);
  if (got.size() != want.size()) {
    auto show = [](const char* who, const std::vector<rs274::Move>& v) {
      for (const rs274::Move& m : v)
        std::fprintf(stderr, "  %s G%d plane %d  %.4f %.4f %.4f -> %.4f %.4f %.4f\n", who, m.motion, m.plane,
                     m.x0, m.y0, m.z0, m.x1, m.y1, m.z1);
    };
    show("drawn", got);
    show("interpreter", want);
  }
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    SCOPED_TRACE("move " + std::to_string(k + 1));
    const rs274::Move& w = want[k];
    rs274::Move g = got[k];
    if (g.motion <= 1) {
      // A line lies in no plane: it is taken into the one the interpreter was in.
      const rs274::Move l = g;
      to_plane(w.plane, l.x0, l.y0, l.z0, g.x0, g.y0, g.z0);
      to_plane(w.plane, l.x1, l.y1, l.z1, g.x1, g.y1, g.z1);
    } else {
      EXPECT_EQ(g.plane, w.plane);
    }
    EXPECT_EQ(g.motion, w.motion);
    if (k > 0 || first_start) {
      EXPECT_NEAR(g.x0, w.x0, kTol);
      EXPECT_NEAR(g.y0, w.y0, kTol);
      if (heights && w.motion <= 1) {
        EXPECT_NEAR(g.z0, w.z0, kTol);
      }
    }
    EXPECT_NEAR(g.x1, w.x1, kTol);
    EXPECT_NEAR(g.y1, w.y1, kTol);
    EXPECT_NEAR(g.z1, w.z1, kTol);
    if (w.motion >= 2) {
      EXPECT_NEAR(g.cx, w.cx, kTol);
      EXPECT_NEAR(g.cy, w.cy, kTol);
      EXPECT_NEAR(sweeps[k], sweep_of(w), 1e-3);
    }
  }
}
}  // namespace

TEST_F(ReadBack, ProgramsOfOthersMatchTheInterpreter) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  const char* const programs[] = {"upper_absolute.ngc", "lower_comments.ngc", "incremental_alone.ngc",
                                  "mixed_modes.ngc", "integer_words.ngc"};
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    const fs::path src = kPrograms / name;
    fs::copy_file(src, dir_ / name);
    const rs274::Result want = rs274::run(dir_ / name);
    ASSERT_TRUE(want.ran);
    ASSERT_TRUE(want.errors.empty()) << want.errors[0];
    EXPECT_EQ(read(file_lines(src)), 0);
    const std::vector<rs274::Move> got = testsupport::drawn_moves();
    ASSERT_EQ(got.size(), want.moves.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE("move " + std::to_string(k + 1));
      const rs274::Move &g = got[k], &w = want.moves[k];
      EXPECT_EQ(g.motion, w.motion);
      EXPECT_NEAR(g.x0, w.x0, kTol);
      EXPECT_NEAR(g.y0, w.y0, kTol);
      EXPECT_NEAR(g.x1, w.x1, kTol);
      EXPECT_NEAR(g.y1, w.y1, kTol);
      EXPECT_NEAR(g.z1, w.z1, kTol);
      if (w.motion >= 2) {
        EXPECT_NEAR(g.cx, w.cx, kTol);
        EXPECT_NEAR(g.cy, w.cy, kTol);
      }
    }
  }
}

TEST_F(ReadBack, LinesNotUnderstoodAreCountedAndTheRestIsRead) {
  // Two parameter settings, a parameter and an expression in words, the three lines of a
  // subroutine and its call: seven lines; the plain moves are read where they stand.
  EXPECT_EQ(read(file_lines(kPrograms / "beyond.ngc")), 7);
  const auto got = testsupport::drawn_moves();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].motion, 0);
  EXPECT_EQ(got[2].motion, 1);
  EXPECT_NEAR(got[2].x1, 1.0, kTol);
  EXPECT_NEAR(got[2].y1, 1.0, kTol);
  // A number that does not fit 32 bits in a program of implied decimals is not read either.
  TearDown();
  SetUp();
  options({{1, 2}, {2, 6}});
  DISPLAY.IDISPLAY = 0;
  ncsimul::Reading rd;
  rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
  NcText<79> work{};
  ncsimul::read_line("G01 X99999999999 Y1000", work, rd);
  ncsimul::read_line("G01 X2000 Y1000", work, rd);
  EXPECT_EQ(rd.not_read, 1);
  ASSERT_EQ(ENTDAT.NUMENT, 1);
  Eva e{};
  GETENT(1, e);
  EXPECT_FLOAT_EQ(EV(e, 4), 2.0f);
  EXPECT_FLOAT_EQ(EV(e, 5), 1.0f);
}

TEST_F(ReadBack, GeneratedProgramsInEveryPlaneMatchTheInterpreter) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  each_seed(3108, 12, 2, [&](std::mt19937_64& rnd) {
    const std::vector<std::string> program = generated_program(rnd);
    const rs274::Result want = judged("GEN.NGC", program);
    ASSERT_TRUE(want.ran);
    if (!want.errors.empty()) {
      for (const std::string& l : program) std::fprintf(stderr, "  %s\n", l.c_str());
      FAIL() << want.errors[0];
    }
    EXPECT_EQ(read(program), 0);
    std::vector<double> sweeps;
    const std::vector<rs274::Move> got = drawn_in_planes(sweeps);
    compare(got, sweeps, want.moves);
    if (HasFailure()) {
      for (const std::string& l : program) std::fprintf(stderr, "  %s\n", l.c_str());
    }
  });
}

TEST_F(ReadBack, FixedFormsMatchTheInterpreter) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  // Arcs in XZ and YZ, whole circles in each plane, a dwell with a rapid on its line and a feed
  // continued after a dwell alone.
  const std::vector<std::string> program = {"G21 G90 F300",
                                            "G0 X10 Y0 Z0",
                                            "G2 X10 Y0 I-5 J0",
                                            "G3 X10 Y0 I0 J4",
                                            "G18",
                                            "G2 X20 Z0 I5 K0",
                                            "G3 X20 Z0 I0 K-3",
                                            "G3 X30 Z-5 R12",
                                            "G19 G2 Y10 Z-5 J5 K0",
                                            "G3 Y10 Z-5 J-2 K0",
                                            "G17 G1 X0 Y0",
                                            "G04 P.001 G0 X1 Y1",
                                            "",
                                            "G04 P1",
                                            "X5",
                                            "M2"};
  const rs274::Result want = judged("FIXED.NGC", program);
  ASSERT_TRUE(want.ran);
  ASSERT_TRUE(want.errors.empty()) << want.errors[0];
  EXPECT_EQ(read(program), 0);
  std::vector<double> sweeps;
  compare(drawn_in_planes(sweeps), sweeps, want.moves);
}

TEST_F(ReadBack, WordsNotUnderstoodAndArcsNotDrawnAreCounted) {
  // Polar words, a stray sign of another language, a whole circle by its radius, and an XZ arc
  // in a format that gives arcs by centre and angle: each line counted once, the rest drawn.
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    long not_read;
    int16_t drawn;
  } cases[] = {
      {"polar words", {"G0 X3 Y0", "G1 @10 ^45", "G1 X5 ^30", "G1 X1 Y1"}, 2, 2},
      {"assignment", {"G0 X3 Y0", "Q1 = 5", "G1 X2 Y0"}, 1, 2},
      {"whole circle by radius", {"G0 X5 Y0", "G2 X5 Y0 R5", "G1 X0"}, 1, 2},
      {"upright arc with its centre on its start", {"G0 X5 Y0 Z0", "G18 G2 X9 Z0 I0 K0", "G1 X0"}, 1, 2},
      {"blank lines", {"", "G0 X1 Y1", "   ", "G1 X2"}, 0, 2},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ(read(c.lines), c.not_read) << c.name;
    EXPECT_EQ(ENTDAT.NUMENT, c.drawn) << c.name;
  }
}

TEST_F(ReadBack, TheOwnProgramOfFiveCirclesReadsBackWhole) {
  // Five circles cut with the default format, each from a rapid to its start, in both
  // directions: the program read back draws five whole circles where they were.
  fs::copy(fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG", dir_ / "CAMCFG");
  shipped("CAM-1.CFG");
  start_job();
  const float centres[5][2] = {{0, 0}, {30, 0}, {60, 10}, {-20, 40}, {15, -35}};
  for (int k = 0; k < 5; ++k) {
    const float cx = centres[k][0], cy = centres[k][1], r = 4.0f + static_cast<float>(k);
    NCMOD.ISPEED = 0;
    ASSERT_EQ(cut(point(cx + r, cy)), 0);
    NCMOD.ISPEED = 1;
    ASSERT_EQ(cut(arc(cx, cy, r, 0, 360, k % 2 ? -1.0f : 1.0f)), 0);
  }
  const std::vector<std::string> program = lines();
  ENTDAT.NUMENT = 0;
  EXPECT_EQ(read(program), 0);
  std::vector<double> sweeps;
  const std::vector<rs274::Move> got = drawn_in_planes(sweeps);
  int circles = 0;
  for (std::size_t k = 0; k < got.size(); ++k) {
    if (got[k].motion < 2) continue;
    ASSERT_LT(circles, 5);
    SCOPED_TRACE("circle " + std::to_string(circles + 1));
    EXPECT_NEAR(sweeps[k], 8.0 * std::atan(1.0), 1e-4);
    EXPECT_NEAR(got[k].cx, centres[circles][0], kTol);
    EXPECT_NEAR(got[k].cy, centres[circles][1], kTol);
    ++circles;
  }
  EXPECT_EQ(circles, 5);
}

TEST_F(ReadBack, LinesOfOtherSystemsAreDrawnAsRunOrCounted) {
  // Each line as the controller runs it (the figures are LinuxCNC's), or left out and counted.
  struct Hole {
    double x, y, z;
  };
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    long not_read;
    std::vector<rs274::Move> moves;  // lines and arcs drawn, in order (plane XY; cycle travel on layer 99)
    std::vector<Hole> holes;         // points of drilled holes, in order
  };
  auto line = [](int g, double x0, double y0, double z0, double x1, double y1, double z1) {
    rs274::Move m;
    m.motion = g;
    m.x0 = x0, m.y0 = y0, m.z0 = z0, m.x1 = x1, m.y1 = y1, m.z1 = z1;
    return m;
  };
  auto arc = [](int g, double x0, double y0, double x1, double y1, double cx, double cy) {
    rs274::Move m;
    m.motion = g;
    m.x0 = x0, m.y0 = y0, m.x1 = x1, m.y1 = y1, m.cx = cx, m.cy = cy;
    return m;
  };
  const Case cases[] = {
      {"centre words before the end", {"G1 X10 Y0", "G2 I5 J5 X20 Y0"}, 0,
       {line(1, 0, 0, 0, 10, 0, 0), arc(2, 10, 0, 20, 0, 15, 5)}, {}},
      {"a whole circle of centre words alone", {"G0 X1 Y0", "G2 I-1.1"}, 0,
       {line(0, 0, 0, 0, 1, 0, 0), arc(2, 1, 0, 1, 0, -0.1, 0)}, {}},
      {"a tab before the first word", {"\tG1 X10 Y0", "\tG2 X20 Y0 I5 J0", "n101\tg20"}, 0,
       {line(1, 0, 0, 0, 10, 0, 0), arc(2, 10, 0, 20, 0, 15, 0)}, {}},
      {"an offset set by G10", {"G0 X1 Y1", "G10 L2 P0 X-2 Y1 R60", "G1 X2"}, 1,
       {line(0, 0, 0, 0, 1, 1, 0), line(1, 1, 1, 0, 2, 1, 0)}, {}},
      {"lathe cycles", {"G0 X10 Z2", "G76 P0.05 Z-1 I-0.1 J0.05 K0.1", "G70 P1 Q2", "G71 P1 Q2 D1", "G1 X12"}, 3,
       {line(0, 0, 0, 0, 10, 0, 2), line(1, 10, 0, 2, 12, 0, 2)}, {}},
      {"diameter mode", {"G7", "G18 G1 X20 Z-5", "G8 G1 X12"}, 0,
       {line(1, 0, 0, 0, 10, 0, -5), line(1, 10, 0, -5, 12, 0, -5)}, {}},
      {"diameter mode with an incremental move", {"G7 G1 X20", "G91 X-4"}, 0,
       {line(1, 0, 0, 0, 10, 0, 0), line(1, 10, 0, 0, 8, 0, 0)}, {}},
      {"an incremental cycle repeated, back to its R level as the interpreter's default", {"G0 X0 Y0 Z5", "G91 G81 X1 Y1 Z-2 R-1 L3", "G90 G80", "G0 X9"}, 0,
       {line(0, 0, 0, 0, 0, 0, 5), line(1, 0, 0, 5, 1, 1, 2), line(1, 1, 1, 4, 2, 2, 2),
        line(1, 2, 2, 4, 3, 3, 2), line(0, 3, 3, 4, 9, 3, 4)},
       {{1, 1, 2}, {2, 2, 2}, {3, 3, 2}}},
      {"an absolute cycle series returning to its R level and its start",
       {"G0 X0 Y0 Z10", "G99 G81 X5 Y5 Z-3 R2", "X6", "G98 G82 X7 Y7 Z-4 R1 P1 L2", "G80 G0 X0"}, 0,
       {line(0, 0, 0, 0, 0, 0, 10), line(1, 0, 0, 10, 5, 5, -3), line(1, 5, 5, 2, 6, 5, -3),
        line(1, 6, 5, 2, 7, 7, -4), line(1, 7, 7, 10, 7, 7, -4), line(0, 7, 7, 10, 0, 7, 10)},
       {{5, 5, -3}, {6, 5, -3}, {7, 7, -4}, {7, 7, -4}}},
      {"a cycle in XZ", {"G0 X1 Y0 Z5", "G18 G81 X1 Y-2 Z-1 R1", "G80", "G17 G0 X2 Y0 Z5"}, 1,
       {line(0, 0, 0, 0, 1, 0, 5), line(0, 1, 0, 5, 2, 0, 5)}, {}},
      {"a radius that cannot reach", {"G0 X2 Y0", "G2 X0 Y1 R1", "G1 X3 Y0"}, 1,
       {line(0, 0, 0, 0, 2, 0, 0), line(1, 2, 0, 0, 3, 0, 0)}, {}},
      {"a negative radius goes the long way", {"G0 X2 Y0", "G2 X0 Y2 R-2"}, 0,
       {line(0, 0, 0, 0, 2, 0, 0), arc(2, 2, 0, 0, 2, 0, 0)}, {}},
      {"an end off the circle", {"G0 X2 Y0", "G3 X0 Y3 I-2 J0"}, 1, {line(0, 0, 0, 0, 2, 0, 0)}, {}},
      {"a comment longer than the work line", {"G1 X1 (" + std::string(80, 'C') + ") Y2 ; " + std::string(20, 'D')}, 0,
       {line(1, 0, 0, 0, 1, 2, 0)}, {}},
      {"words beyond the work line",
       {"G0 X1 Y1", "G1 X2.00000000 Y2.00000000 F1500.0000 S12000.000 M08 T01 D01 H01 M03 Z3.0000000"}, 1,
       {line(0, 0, 0, 0, 1, 1, 0)}, {}},
      {"offsets whose axis words are no move", {"G0 X1 Y1", "G52 X5 Y5", "G43.1 Z0.5", "G1 X2"}, 2,
       {line(0, 0, 0, 0, 1, 1, 0), line(1, 1, 1, 0, 2, 1, 0)}, {}},
      {"an arc of several turns", {"G0 X1 Y0", "G3 X1 Y0 I-1 J0 P3", "G3 X1 Y0 I-1 J0 P1"}, 1,
       {line(0, 0, 0, 0, 1, 0, 0), arc(3, 1, 0, 1, 0, 0, 0)}, {}},
      {"centre words hold for their own line",
       {"G0 X10 Y0", "G2 X20 Y0 I5 J3", "G2 X30 Y0 I5", "G2 X40 Y0 R5", "G3 X35 Y-5 J-5"}, 0,
       {line(0, 0, 0, 0, 10, 0, 0), arc(2, 10, 0, 20, 0, 15, 3), arc(2, 20, 0, 30, 0, 25, 0),
        arc(2, 30, 0, 40, 0, 35, 0), arc(3, 40, 0, 35, -5, 40, -5)},
       {}},
      {"returns to home", {"G0 X4 Y4 Z1", "G28 G91 Z0", "G28 X0 Y0", "X1"}, 2,
       {line(0, 0, 0, 0, 4, 4, 1), line(0, 4, 4, 1, 5, 4, 1)}, {}},
      {"blanks between a letter and its number", {"G00 X 10.0 Y 5.0", "G01 X 20.0", "G00 Z5.0", "G 1 Y - 1 0"}, 0,
       {line(0, 0, 0, 0, 10, 5, 0), line(1, 10, 5, 0, 20, 5, 0), line(0, 20, 5, 0, 20, 5, 5),
        line(1, 20, 5, 5, 20, -10, 5)},
       {}},
      // A line left out moves nothing: what follows starts where the tool stood before it, the
      // counted line's axis stated again or not.
      {"after a radius that cannot reach", {"G0 X0 Y0", "G1 X10 Y0", "G2 X20 Y10 R1", "G1 Y20", "X12 Y20"}, 1,
       {line(1, 0, 0, 0, 10, 0, 0), line(1, 10, 0, 0, 10, 20, 0),
        line(1, 10, 20, 0, 12, 20, 0)},
       {}},
      {"after an end off its circle", {"G0 X2 Y0", "G3 X0 Y3 I-2 J0", "G1 Y5"}, 1,
       {line(0, 0, 0, 0, 2, 0, 0), line(1, 2, 0, 0, 2, 5, 0)}, {}},
      {"after an arc centred on its start", {"G0 X2 Y0", "G2 X4 Y0 I0 J0", "G1 Y5"}, 1,
       {line(0, 0, 0, 0, 2, 0, 0), line(1, 2, 0, 0, 2, 5, 0)}, {}},
      {"after an arc of three turns", {"G0 X1 Y0", "G3 X3 Y0 I1 J0 P3", "G1 Y4"}, 1,
       {line(0, 0, 0, 0, 1, 0, 0), line(1, 1, 0, 0, 1, 4, 0)}, {}},
      {"after a cycle in XZ", {"G0 X1 Y0 Z5", "G18 G81 X7 Y-2 Z3 R1", "G80", "G17 G1 Y4"}, 1,
       {line(0, 0, 0, 0, 1, 0, 5), line(1, 1, 0, 5, 1, 4, 5)}, {}},
      {"after a lathe's arc too small", {"G0 X1 Z0", "G18 G02 X0.95 Z-1.0 R0.05", "G01 Z-2.05"}, 1,
       {line(0, 0, 0, 0, 1, 0, 0), line(1, 1, 0, 0, 1, 0, -2.05)}, {}},
      {"a number past its field", {"G0 X1 Y1", "G1 X2 Y1.2.3", "G1 Y3"}, 1,
       {line(0, 0, 0, 0, 1, 1, 0), line(1, 1, 1, 0, 1, 3, 0)}, {}},
      // Numbers no controller takes: the line is left out, the reading goes on.
      {"an infinite height", {"G01 X1 Y1 Zinf", "G01 X2 Y2"}, 1, {line(1, 0, 0, 0, 2, 2, 0)}, {}},
      {"an infinite X", {"G01 Xinf Y1", "G01 Y2"}, 1, {line(1, 0, 0, 0, 0, 2, 0)}, {}},
      {"an infinite feed", {"G01 X1 Y1 Finf", "G01 X3"}, 1, {line(1, 0, 0, 0, 3, 0, 0)}, {}},
      {"no numbers", {"G01 Xnan Yinf", "G00 X4 Y4", "G01 X Y3", "G01 X1 X2 Y3", "G01 X5"}, 3,
       {line(0, 0, 0, 0, 4, 4, 0), line(1, 4, 4, 0, 5, 4, 0)}, {}},
      {"a comment holding parentheses", {"G0 X1 Y1", "G1 X20 (move (to) twenty) Y5", "G1 X2"}, 1,
       {line(0, 0, 0, 0, 1, 1, 0), line(1, 1, 1, 0, 2, 1, 0)}, {}},
      {"inches inside a millimetre program", {"G21 G90 G0 X10 Y0", "G20", "G1 X1 Y1", "G21 G1 X5", "G20 G91 X1"}, 0,
       {line(0, 0, 0, 0, 10, 0, 0), line(1, 10, 0, 0, 25.4, 25.4, 0), line(1, 25.4, 25.4, 0, 5, 25.4, 0),
        line(1, 5, 25.4, 0, 30.4, 25.4, 0)},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    EXPECT_EQ(read(c.lines), c.not_read);
    const std::vector<rs274::Move> got = testsupport::drawn_moves();
    EXPECT_EQ(got.size(), c.moves.size());
    for (std::size_t k = 0; k < got.size() && k < c.moves.size(); ++k) {
      SCOPED_TRACE("move " + std::to_string(k + 1));
      const rs274::Move &g = got[k], &w = c.moves[k];
      EXPECT_EQ(g.motion, w.motion);
      EXPECT_NEAR(g.x0, w.x0, kTol);
      EXPECT_NEAR(g.y0, w.y0, kTol);
      EXPECT_NEAR(g.x1, w.x1, kTol);
      EXPECT_NEAR(g.y1, w.y1, kTol);
      if (w.motion <= 1) {
        EXPECT_NEAR(g.z0, w.z0, kTol);
        EXPECT_NEAR(g.z1, w.z1, kTol);
      } else {
        EXPECT_NEAR(g.cx, w.cx, kTol);
        EXPECT_NEAR(g.cy, w.cy, kTol);
      }
    }
    std::vector<Hole> holes;
    for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n) {
      Eva e{};
      GETENT(n, e);
      if (ENTTYP(e) == 1 && static_cast<int>(EV(e, 8)) == 97) holes.push_back({EV(e, 1), EV(e, 2), EV(e, 3)});
    }
    EXPECT_EQ(holes.size(), c.holes.size());
    for (std::size_t k = 0; k < holes.size() && k < c.holes.size(); ++k) {
      EXPECT_NEAR(holes[k].x, c.holes[k].x, kTol) << "hole " << k + 1;
      EXPECT_NEAR(holes[k].y, c.holes[k].y, kTol) << "hole " << k + 1;
      EXPECT_NEAR(holes[k].z, c.holes[k].z, kTol) << "hole " << k + 1;
    }
  }
}

namespace {
// A program as other systems write it, line by line, with what the judge needs to know of each
// line: whether it drills holes, and whether the reading must leave it out (a move no record of
// the reading holds). The words of a line come in the orders others use (centre words first or
// last), with blanks, tabs or nothing between them, in either case, with comments of both kinds,
// and with or without block numbers; the interpreter's copy always carries the block numbers.
struct Styled {
  std::vector<std::string> lines;  // as the reading gets them
  std::vector<std::string> judged;  // as the interpreter gets them
  std::vector<bool> holes, left_out;
  // Lines the interpreter refuses (the judged copy holds a comment in their place): counted by
  // the reading, and moving nothing.
  std::vector<bool> refused;
  std::vector<double> unit;  // 25.4 where the line's words are inches, else 1
};

Styled styled_program(std::mt19937_64& rnd) {
  std::uniform_real_distribution<double> pos(-60.0, 60.0), off(-25.0, 25.0), unit(0.0, 1.0);
  auto chance = [&](double p) { return unit(rnd) < p; };
  auto pick = [&](int n) { return static_cast<int>(rnd() % static_cast<unsigned>(n)); };
  auto num = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4f", v);
    return std::string(b);
  };
  auto round4 = [](double v) { return std::round(v * 10000.0) / 10000.0; };
  const bool numbered = chance(0.5);
  Styled out;
  // One line from its words: separators, case and comments as the style goes.
  double unit_now = 1.0;  // 25.4 while the words are inches
  auto emit = [&](std::vector<std::string> words, bool holes = false, bool left_out = false, bool refused = false) {
    static const char* const seps[] = {" ", " ", "  ", "\t", ""};
    std::string l;
    if (!numbered && chance(0.15)) l += "\t";
    for (std::size_t k = 0; k < words.size(); ++k) {
      std::string w = words[k];
      if (chance(0.25))
        for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // A blank between a letter and its number, or two.
      if (w.size() > 1 && w[0] != '(' && chance(0.1)) w.insert(1, chance(0.5) ? " " : "  ");
      if (k > 0) l += seps[pick(5)];
      l += w;
      if (chance(0.05)) l += " (step " + std::to_string(pick(90)) + ")";
    }
    if (chance(0.1)) l += " ; note " + std::to_string(pick(90));
    const std::string n = "N" + std::to_string(10 * (out.lines.size() + 1));
    out.lines.push_back(numbered ? n + " " + l : l);
    out.judged.push_back(refused ? n + " (refused)" : n + " " + l);
    out.holes.push_back(holes);
    out.left_out.push_back(left_out || refused);
    out.refused.push_back(refused);
    out.unit.push_back(unit_now);
  };
  auto ax = [&](char a, double v) { return std::string(1, a) + num(v); };
  double p[3] = {0, 0, 5};
  int plane = 17;
  bool diameter = false;
  // The return of cycles: the interpreter starts with the R level (G99); the program may set it.
  bool to_r = chance(0.5);
  emit(to_r ? std::vector<std::string>{"G21", "G90", "G94", "G17", "F400", "S1000", "M3"}
            : std::vector<std::string>{"G21", "G90", "G94", "G17", "G98", "F400", "S1000", "M3"});
  emit({"G0", ax('X', 0), ax('Y', 0), ax('Z', 5)});
  // A rapid that states every axis: the tool is where the program says again.
  auto resync = [&](std::vector<std::string> lead) {
    for (int a = 0; a < 3; ++a) p[a] = round4(pos(rnd) / (a == 2 ? 6.0 : 1.0));
    lead.push_back("G0");
    lead.push_back(ax('X', diameter ? 2 * p[0] : p[0]));
    lead.push_back(ax('Y', p[1]));
    lead.push_back(ax('Z', p[2]));
    emit(lead);
  };
  for (int k = 0; k < 36; ++k) {
    const int op = pick(14);
    if (op == 12 && plane == 17 && !diameter) {
      // A line the controller refuses, then a move with or without the axis it named: the
      // reading counts the line and goes on from where the tool stood.
      const double x = round4(pos(rnd)), y = round4(pos(rnd));
      const int kind = pick(8);
      std::vector<std::string> w;
      switch (kind) {
        case 0: w = {"G2", ax('X', x), ax('Y', y), "R0.0100"}; break;  // a radius that cannot reach
        case 1: w = {"G3", ax('X', x), ax('Y', y), ax('I', 0.5), ax('J', 0)}; break;  // an end off its circle
        case 2: w = {"G2", ax('X', x), ax('Y', y), "I0", "J0"}; break;                // centred on its start
        case 3: w = {"G1", "X", ax('Y', y)}; break;                                   // a letter without its number
        case 4: w = {"G1", ax('X', x), ax('X', y)}; break;                            // two X words
        case 5: w = {"G1", ax('X', x), chance(0.5) ? "Zinf" : "Znan"}; break;         // not a number
        case 6: w = {"G1", ax('X', x), "Finf"}; break;
        default: w = {"G1", ax('X', x), "(to (x) here)", ax('Y', y)}; break;           // a comment in a comment
      }
      if (std::hypot(x - p[0], y - p[1]) < 2.0 && kind <= 2) continue;
      emit(w, false, false, true);
      std::vector<std::string> next = {chance(0.5) ? "G1" : "G0"};
      if (chance(0.5)) {
        p[0] = round4(pos(rnd));
        next.push_back(ax('X', p[0]));
      }
      p[1] = round4(pos(rnd));
      next.push_back(ax('Y', p[1]));
      emit(next);
      continue;
    }
    if (op == 13 && !diameter && unit_now == 1.0) {
      // Inches in the middle of the program, on a line of their own or with the first move, and
      // back to millimetres; the words in inches.
      const bool alone = chance(0.5);
      if (alone) emit({"G20"});
      unit_now = 25.4;
      for (int m = 1 + pick(3), first = 1; m > 0; --m, first = 0) {
        std::vector<std::string> w;
        if (!alone && first) w.push_back("G20");
        w.push_back(chance(0.5) ? "G0" : "G1");
        // Every axis stated: the interpreter gives a held one in inches to its 4 places only.
        for (int a = 0; a < 3; ++a) {
          const double v = round4(pos(rnd) / (a == 2 ? 6.0 : 1.0) / 25.4);
          p[a] = v * 25.4;
          w.push_back(ax("XYZ"[a], v));
        }
        emit(w);
      }
      unit_now = 1.0;
      if (chance(0.5)) {
        emit({"G21"});
        resync({});
      } else {
        resync({"G21"});
      }
      continue;
    }
    if (op <= 2) {
      // A straight move of some of the axes, in any order.
      std::vector<std::string> w = {op == 0 ? "G0" : "G1"};
      std::vector<std::string> axes;
      for (int a = 0; a < 3; ++a)
        if (chance(0.6)) {
          p[a] = round4(pos(rnd) / (a == 2 ? 6.0 : 1.0));
          axes.push_back(ax("XYZ"[a], diameter && a == 0 ? 2 * p[a] : p[a]));
        }
      std::shuffle(axes.begin(), axes.end(), rnd);
      w.insert(w.end(), axes.begin(), axes.end());
      if (chance(0.2)) w.push_back("F" + std::to_string(100 + pick(900)));
      emit(w);
    } else if (op <= 5) {
      // An arc in the plane in force, or in one chosen on its line; centre words first or last,
      // or a radius (the long way round with a negative one).
      std::vector<std::string> w;
      int arc_plane = plane;
      if (chance(0.25) && !diameter) {
        arc_plane = 17 + pick(3);
        w.push_back("G" + std::to_string(arc_plane));
      }
      const int u = arc_plane == 17 ? 0 : arc_plane == 18 ? 2 : 1, v = arc_plane == 17 ? 1 : arc_plane == 18 ? 0 : 2;
      const char centre[] = "IJK";
      const bool cw = chance(0.5);
      w.push_back(cw ? "G2" : "G3");
      // A centre straight across from the start: its zero word may be left out, as others do.
      const int across = pick(6);
      const double ou = across == 0 ? 0.0 : round4(off(rnd)), ov = across == 1 ? 0.0 : round4(off(rnd));
      if (std::hypot(ou, ov) < 1.0) continue;
      const double cu = p[u] + ou, cv = p[v] + ov, r = std::hypot(ou, ov);
      const bool by_radius = op == 5;
      const bool whole = !by_radius && chance(0.2);
      double eu = p[u], ev = p[v];
      bool longway = false;
      if (!whole) {
        const double a0 = std::atan2(-ov, -ou);
        longway = by_radius && chance(0.3);
        const double s = by_radius ? (longway ? std::uniform_real_distribution<double>(3.6, 5.9)(rnd)
                                              : std::uniform_real_distribution<double>(0.3, 2.8)(rnd))
                                   : std::uniform_real_distribution<double>(0.2, 6.0)(rnd);
        const double a1 = cw ? a0 - s : a0 + s;
        eu = round4(cu + r * std::cos(a1));
        ev = round4(cv + r * std::sin(a1));
      }
      if (by_radius && std::hypot(eu - p[u], ev - p[v]) < 1.0) continue;
      std::vector<std::string> ends = {ax("XYZ"[u], diameter && u == 0 ? 2 * eu : eu),
                                       ax("XYZ"[v], diameter && v == 0 ? 2 * ev : ev)};
      std::vector<std::string> centres;
      if (by_radius) {
        const double chord = std::hypot(eu - p[u], ev - p[v]);
        const double rr = std::max(r, chord / 2 + 0.001);
        centres.push_back("R" + num(longway ? -rr : rr));
      } else {
        if (ou != 0.0 || chance(0.5)) centres.push_back(std::string(1, centre[u]) + num(ou));
        if (ov != 0.0 || chance(0.5)) centres.push_back(std::string(1, centre[v]) + num(ov));
        if (centres.size() == 2 && chance(0.5)) std::swap(centres[0], centres[1]);
      }
      if (chance(0.5)) std::swap(ends[0], ends[1]);
      if (chance(0.5)) {
        w.insert(w.end(), centres.begin(), centres.end());
        w.insert(w.end(), ends.begin(), ends.end());
      } else {
        w.insert(w.end(), ends.begin(), ends.end());
        w.insert(w.end(), centres.begin(), centres.end());
      }
      // Whole circles turned more than once: left out.
      const bool turns = whole && chance(0.3);
      if (turns) w.push_back("P" + std::to_string(2 + pick(2)));
      emit(w, false, turns);
      plane = arc_plane;
      p[u] = eu, p[v] = ev;
    } else if (op == 6 && !diameter) {
      // A series of drilling cycles in XY: absolute or incremental, repeated with L, continued
      // on further lines, returning to the R level or to where it began.
      std::vector<std::string> w;
      if (plane != 17) {
        plane = 17;
        w.push_back("G17");
      }
      const int mode = pick(3);
      if (mode < 2) {
        to_r = mode == 0;
        w.push_back(to_r ? "G99" : "G98");
      }
      static const char* const cycles[] = {"G81", "G82", "G83", "G73"};
      const int c = pick(4);
      const double start = p[2];
      if (chance(0.5)) {
        const double r = round4(p[2] + std::uniform_real_distribution<double>(-1.0, 2.0)(rnd));
        const double bottom = round4(r - std::uniform_real_distribution<double>(1.0, 6.0)(rnd));
        w.push_back(cycles[c]);
        p[0] = round4(pos(rnd)), p[1] = round4(pos(rnd));
        std::vector<std::string> words = {ax('X', p[0]), ax('Y', p[1]), ax('Z', bottom), ax('R', r)};
        if (c == 1) words.push_back("P0.5");
        if (c >= 2) words.push_back("Q0.7");
        if (chance(0.3)) words.push_back("L" + std::to_string(2 + pick(2)));
        std::shuffle(words.begin(), words.end(), rnd);
        w.insert(w.end(), words.begin(), words.end());
        emit(w, true);
        for (int more = pick(3); more > 0; --more) {
          p[0] = round4(pos(rnd)), p[1] = round4(pos(rnd));
          emit({ax('X', p[0]), ax('Y', p[1])}, true);
        }
        p[2] = to_r ? r : std::max(start, r);
        emit({"G80"});
      } else {
        const double dr = round4(-std::uniform_real_distribution<double>(0.0, 2.0)(rnd));
        const double dz = round4(-std::uniform_real_distribution<double>(1.0, 5.0)(rnd));
        const double dx = round4(off(rnd)), dy = round4(off(rnd));
        const int reps = 1 + pick(3);
        w.insert(w.begin(), "G91");
        w.push_back(cycles[c]);
        std::vector<std::string> words = {ax('X', dx), ax('Y', dy), ax('Z', dz), ax('R', dr)};
        if (c == 1) words.push_back("P0.5");
        if (c >= 2) words.push_back("Q0.7");
        if (reps > 1) words.push_back("L" + std::to_string(reps));
        std::shuffle(words.begin(), words.end(), rnd);
        w.insert(w.end(), words.begin(), words.end());
        emit(w, true);
        p[0] += reps * dx, p[1] += reps * dy;
        const double r = p[2] + dr;
        p[2] = to_r ? r : std::max(start, r);
        for (double& a : p) a = round4(a);
        emit({"G90", "G80"});
      }
    } else if (op == 7 && !diameter) {
      // A cycle of another plane: left out; the program then states where the tool is.
      const int pl = 18 + pick(2);
      const double r = round4(2.0 + unit(rnd)), bottom = round4(-1.0 - 3.0 * unit(rnd));
      if (pl == 18)
        emit({"G18", "G81", ax('X', round4(pos(rnd))), ax('Z', round4(pos(rnd))), ax('Y', bottom), ax('R', r)}, false,
             true);
      else
        emit({"G19", "G81", ax('Y', round4(pos(rnd))), ax('Z', round4(pos(rnd))), ax('X', bottom), ax('R', r)}, false,
             true);
      emit({"G80"});
      plane = 17;
      resync({"G17"});
    } else if (op == 8) {
      // Words that move the machine in ways the reading holds no record of.
      const int kind = pick(4);
      if (kind == 3) {
        // A local offset: the tool stands elsewhere in the shifted coordinates.
        emit({"G52", ax('X', round4(off(rnd))), ax('Y', round4(off(rnd)))}, false, true);
        resync({});
      } else if (kind == 0) {
        // An offset with a rotation: the words are still the program's coordinates, but the tool
        // now stands elsewhere in them.
        emit({"G10", "L2", "P1", ax('X', round4(off(rnd))), ax('Y', round4(off(rnd))), "R" + num(pick(90))}, false,
             true);
        resync({});
      } else if (kind == 1) {
        emit({"G91", "G28", "Z0"}, false, true);
        resync({"G90"});
      } else if (!diameter) {
        emit({"G28", ax('X', round4(pos(rnd))), ax('Y', round4(pos(rnd)))}, false, true);
        resync({});
      }
    } else if (op == 9) {
      // Turning: the XZ plane with X as a diameter, and a threading cycle the reading leaves out.
      if (!diameter) {
        plane = 18;
        diameter = true;
        emit({"G18", "G7"});
        continue;
      }
      if (chance(0.3)) {
        emit({"G76", "P1.5", ax('Z', round4(p[2] - 4.0)), "I-0.5", "J0.2", "K0.9"}, false, true);
        resync({});
      } else {
        emit({"G8"});
        diameter = false;
      }
    } else if (op == 10) {
      emit({"G04", "P0.2"});
    } else {
      if (chance(0.5)) {
        out.lines.push_back(""), out.judged.push_back(""), out.holes.push_back(false);
        out.left_out.push_back(false), out.refused.push_back(false), out.unit.push_back(unit_now);
      }
    }
  }
  if (diameter) emit({"G8"});
  emit({"M2"});
  return out;
}

// Holes of a cycle line as the interpreter drills them: where a run of moves at one spot feeds,
// the deepest end of its feeds (or, for points drawn, each point); repeats at one spot are one.
struct Hole {
  double x, y, z;
};
void add_hole(std::vector<Hole>& v, const Hole& h) {
  if (!v.empty() && std::fabs(v.back().x - h.x) < 1e-6 && std::fabs(v.back().y - h.y) < 1e-6 &&
      std::fabs(v.back().z - h.z) < 1e-6)
    return;
  v.push_back(h);
}
std::vector<Hole> drilled(const std::vector<rs274::Move>& moves) {
  std::vector<Hole> out;
  std::size_t k = 0;
  while (k < moves.size()) {
    std::size_t e = k;
    bool feeds = false;
    double bottom = 1e300;
    while (e < moves.size() && std::fabs(moves[e].x1 - moves[k].x1) < 1e-6 &&
           std::fabs(moves[e].y1 - moves[k].y1) < 1e-6) {
      if (moves[e].motion == 1) feeds = true, bottom = std::min(bottom, moves[e].z1);
      ++e;
    }
    if (feeds) add_hole(out, {moves[k].x1, moves[k].y1, bottom});
    k = e;
  }
  return out;
}
}  // namespace

TEST_F(ReadBack, GeneratedProgramsInTheStylesOfOthersMatchTheInterpreterLineByLine) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  each_seed(34108, 16, 3, [&](std::mt19937_64& rnd) {
    const Styled prog = styled_program(rnd);
    rs274::Result want = judged("STYLED.NGC", prog.judged);
    ASSERT_TRUE(want.ran);
    if (!want.errors.empty()) {
      for (const std::string& l : prog.judged) std::fprintf(stderr, "  %s\n", l.c_str());
      FAIL() << want.errors[0];
    }
    // The interpreter's moves in inches made millimetres; a move after a change of units starts
    // where the last one ended (the interpreter gives that start in the units before it).
    rs274::Move* last = nullptr;
    double last_unit = 1.0;
    for (rs274::Move& m : want.moves) {
      const std::size_t line = m.block > 0 ? static_cast<std::size_t>(m.block / 10 - 1) : 0;
      const double u = line < prog.unit.size() ? prog.unit[line] : 1.0;
      for (double* c : {&m.x1, &m.y1, &m.z1, &m.cx, &m.cy}) *c *= u;
      if (last && (u != 1.0 || last_unit != 1.0)) {
        // In world coordinates, then in the plane of this move.
        double w[3];
        const double a = last->x1, b = last->y1, c = last->z1;
        if (last->plane == 18)
          w[0] = b, w[1] = c, w[2] = a;
        else if (last->plane == 19)
          w[0] = c, w[1] = a, w[2] = b;
        else
          w[0] = a, w[1] = b, w[2] = c;
        to_plane(m.plane, w[0], w[1], w[2], m.x0, m.y0, m.z0);
      }
      last = &m;
      last_unit = u;
    }
    // The reading, as the command makes it, line by line.
    ncsimul::Reading rd = begin_reading(prog.lines);
    NcText<79> work{};
    bool moved_unseen = false;  // a line left out may have moved the tool
    for (std::size_t k = 0; k < prog.lines.size() && !HasFailure(); ++k) {
      SCOPED_TRACE("line " + std::to_string(k + 1) + ": " + prog.lines[k]);
      const int first = ENTDAT.NUMENT + 1;
      const long before = rd.not_read;
      ncsimul::read_line(prog.lines[k], work, rd);
      EXPECT_EQ(rd.not_read > before, prog.left_out[k]);
      std::vector<rs274::Move> theirs;
      for (const rs274::Move& m : want.moves)
        if (m.block == 10 * static_cast<long>(k + 1)) theirs.push_back(m);
      if (prog.refused[k]) {
        // Counted, and nothing drawn: the next move starts where the tool stood.
        EXPECT_EQ(ENTDAT.NUMENT + 1, first);
        continue;
      }
      if (prog.left_out[k]) {
        moved_unseen = true;
        continue;
      }
      std::vector<double> sweeps;
      std::vector<rs274::Move> ours = drawn_in_planes(first, ENTDAT.NUMENT, sweeps);
      if (prog.holes[k]) {
        std::vector<Hole> mine;
        for (int e = first; e <= ENTDAT.NUMENT; ++e) {
          Eva r{};
          GETENT(static_cast<int16_t>(e), r);
          if (ENTTYP(r) == 1 && static_cast<int>(EV(r, 8)) == 97) add_hole(mine, {EV(r, 1), EV(r, 2), EV(r, 3)});
        }
        const std::vector<Hole> holes = drilled(theirs);
        ASSERT_EQ(mine.size(), holes.size());
        for (std::size_t h = 0; h < holes.size(); ++h) {
          EXPECT_NEAR(mine[h].x, holes[h].x, kTol) << "hole " << h + 1;
          EXPECT_NEAR(mine[h].y, holes[h].y, kTol) << "hole " << h + 1;
          EXPECT_NEAR(mine[h].z, holes[h].z, kTol) << "hole " << h + 1;
        }
        // Where the tool stands after the holes: the next line's start says it.
        continue;
      }
      compare(ours, sweeps, theirs, !moved_unseen, !moved_unseen);
      if (!ours.empty()) moved_unseen = false;
    }
    if (HasFailure()) {
      for (const std::string& l : prog.judged) std::fprintf(stderr, "  %s\n", l.c_str());
    }
  });
}

TEST_F(ReadBack, OwnOutputTypesReadWithBlanksInTheirNumbers) {
  // The word format's axis letter, then the sign or a blank, then the number; conversational
  // words with a blank after the letter or the sign: each read as written.
  auto line = [](int g, double x0, double y0, double x1, double y1) {
    rs274::Move m;
    m.motion = g;
    m.x0 = x0, m.y0 = y0, m.x1 = x1, m.y1 = y1;
    return m;
  };
  struct Case {
    int type;
    std::vector<std::string> lines;
    std::vector<rs274::Move> moves;
  } cases[] = {
      {5,
       {"001 GOfX 10.0000", "002 GOfY  5.0000", "003 GO X 20.0000", "004 GO X- 5.0000", "005 END"},
       {line(0, 0, 0, 10, 0), line(0, 10, 0, 10, 5), line(1, 10, 5, 20, 5), line(1, 20, 5, -5, 5)}},
      {6,
       {"0 BEGIN PGM 1 MM", "1 L X +10,000 Y+ 5,000 R FMAX M", "2 L X+20,000 R F M", "3 END PGM 1 MM"},
       {line(0, 0, 0, 10, 5), line(1, 10, 5, 20, 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("output type " + std::to_string(c.type));
    TearDown();
    SetUp();
    options({{1, 2}, {2, 4}, {23, c.type}});
    EXPECT_EQ(read(c.lines), 0);
    const std::vector<rs274::Move> got = testsupport::drawn_moves();
    ASSERT_EQ(got.size(), c.moves.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE("move " + std::to_string(k + 1));
      EXPECT_EQ(got[k].motion, c.moves[k].motion);
      EXPECT_NEAR(got[k].x0, c.moves[k].x0, kTol);
      EXPECT_NEAR(got[k].y0, c.moves[k].y0, kTol);
      EXPECT_NEAR(got[k].x1, c.moves[k].x1, kTol);
      EXPECT_NEAR(got[k].y1, c.moves[k].y1, kTol);
    }
  }
}
