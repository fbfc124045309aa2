// Whole jobs in the shipped G-code mill formats, run by LinuxCNC's interpreter and held to a
// machinist's rules (tests/support/ncjudge.h): a plate's outline and holes in the orders an
// operator uses, generated chains of lines and arcs, whole circles, arcs of every awkward length,
// compensation before a cycle; and the first and last lines of the wire and routing formats.
#include <cstdio>
#include <random>

#include "job_fixture.h"
#include "tests/support/generated.h"

using namespace ncjobs;

namespace {
constexpr double PI = 3.14159265358979323846;

class Jobs : public InterpretedJobTest {};
using Plate = Jobs;
using Contours = Jobs;
using Arcs = Jobs;

// The plate: its outline counter-clockwise from (20,10), 60 x 40, away from the program zero, and
// four holes inside.
const std::vector<Eva> kPlate = {line(20, 10, 80, 10), line(80, 10, 80, 50), line(80, 50, 20, 50),
                                 line(20, 50, 20, 10)};
const std::vector<ncjudge::Piece> kPlatePath = {
    {20, 10, 80, 10}, {80, 10, 80, 50}, {80, 50, 20, 50}, {20, 50, 20, 10}};
std::vector<ncrules::Hole> plate_holes(double z) { return {{30, 20, z}, {70, 20, z}, {70, 40, z}, {30, 40, z}}; }
const char* const kG81Params = "type 2\nkey enter\ntype 100\nkey enter";
}  // namespace

TEST_F(Plate, OperatorSequencesRunAsDrawn) {
  struct Case {
    const char* name;
    bool contour_first;
    bool point_move_first;
  };
  const Case cases[] = {
      {"contour then drill", true, false},
      {"contour then drill, a point move first", true, true},
      {"drill then contour", false, false},
      {"drill then contour, a point move first", false, true},
  };
  for (const MillFormat& f : kMillFormats) {
    for (const Case& c : cases) {
      const std::string trace = std::string(f.cfg) + ", " + c.name;
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      std::vector<Eva> d = kPlate;
      for (const auto& h : plate_holes(0)) d.push_back(point(static_cast<float>(h.x), static_cast<float>(h.y)));
      draw(d);
      view(0, 0, 90, 60);
      open_job(f.cfg);
      if (c.point_move_first) {
        EXPECT_EQ(point_move(21, 10), 0);
      }
      auto contour = [&] { EXPECT_EQ(auto_chain(50, 10, 70, 10), 0); };
      auto holes = [&] { EXPECT_EQ(drill("2", plate_holes(0), kG81Params), 27); };
      if (c.contour_first) {
        contour();
        holes();
      } else {
        holes();
        contour();
      }
      const rs274::Result r = judge(kPlatePath, plate_holes(NCMOD.ZCUT), f.max_sweep, rules_tol(f), trace);
      // Every cut is made at the cutting depth, at the feed.
      for (const auto& m : r.moves)
        if (m.motion != 0 && std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 0.001) {
          EXPECT_NEAR(m.z1, NCMOD.ZCUT, 0.001);
        }
    }
  }
}

TEST_F(Plate, CompensationIsCancelledBeforeACycleAndAZeroPeckIsAskedAgain) {
  // G41 from the option menu, the outline, then G83 with the peck left at 0: refused (its
  // message taken with Enter) and asked again.
  for (const MillFormat& f : kMillFormats) {
    SCOPED_TRACE(f.cfg);
    TearDown();
    SetUp();
    std::vector<Eva> d = kPlate;
    for (const auto& h : plate_holes(0)) d.push_back(point(static_cast<float>(h.x), static_cast<float>(h.y)));
    draw(d);
    view(0, 0, 90, 60);
    open_job(f.cfg);
    feed("type 2\nkey esc");  // G41 (LEFT), then leave the option menu
    int16_t ir = -5;
    MILLOPTS(ir);
    EXPECT_EQ(auto_chain(50, 10, 70, 10), 0);
    const std::string peck0 = "type 2\nkey enter\ntype 100\nkey enter\ntype 0\nkey enter\nkey enter";
    const std::string peck = "type 2\nkey enter\ntype 100\nkey enter\ntype 0.5\nkey enter";
    EXPECT_EQ(drill("3", plate_holes(0), peck0 + "\n" + peck), 27);
    const auto tap = finish();
    const auto bad = ncjudge::blocks(tap);
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
    const rs274::Result r = rs274::run(dir_ / "PART.TAP");
    EXPECT_TRUE(r.errors.empty()) << (r.errors.empty() ? "" : r.errors[0]) << "\nin\n" << ncjudge::text(tap);
    EXPECT_FLOAT_EQ(drill::params().q, 0.5f);
  }
}

namespace {
// A generated closed chain: corners around a centre at increasing angles, each side a line or an
// arc bulging either way (some beyond a half circle), some sides as short as 0.005; the first
// side a long line that can be picked.
struct Chain {
  std::vector<Eva> recs;
  std::vector<ncjudge::Piece> path;
  double x0, y0, x1, y1;  // the box
};

void add_side(Chain& c, double ax, double ay, double bx, double by, double sweep) {
  if (sweep == 0) {
    c.recs.push_back(line(static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(bx),
                          static_cast<float>(by)));
    c.path.push_back({ax, ay, bx, by});
    return;
  }
  // The centre of the arc from a to b sweeping `sweep` (positive counter-clockwise).
  const double chord = std::hypot(bx - ax, by - ay);
  const double r = chord / (2 * std::sin(std::fabs(sweep) / 2));
  const double mx = (ax + bx) / 2, my = (ay + by) / 2;
  const double h = r * std::cos(std::fabs(sweep) / 2);  // negative beyond a half circle
  const double nx = -(by - ay) / chord, ny = (bx - ax) / chord;
  const double s = sweep > 0 ? 1 : -1;
  const double cx = mx + s * h * nx, cy = my + s * h * ny;
  const double a_a = std::atan2(ay - cy, ax - cx);
  const double a_b = std::atan2(by - cy, bx - cx);
  double a0 = sweep > 0 ? a_a : a_b;
  double a1 = a0 + std::fabs(sweep);
  while (a0 < 0) {
    a0 += 2 * PI;
    a1 += 2 * PI;
  }
  c.recs.push_back(arc(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(r),
                       static_cast<float>(a0), static_cast<float>(a1), 1.0f));
  c.path.push_back({ax, ay, bx, by, true, cx, cy, sweep > 0 ? 1 : -1});
}

Chain generated_chain(std::mt19937& g) {
  std::uniform_real_distribution<double> u(0, 1);
  Chain c;
  const double ox = (u(g) < 0.3 ? -1 : 1) * (u(g) < 0.3 ? 400 + 400 * u(g) : 60 * u(g));
  const double oy = (u(g) < 0.3 ? -1 : 1) * (u(g) < 0.3 ? 300 + 300 * u(g) : 40 * u(g));
  const double size = 20 + 60 * u(g);
  const int n = 4 + static_cast<int>(u(g) * 5);
  std::vector<std::pair<double, double>> v;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * PI * (k + 0.2 + 0.6 * u(g)) / n;
    const double r = size * (0.6 + 0.4 * u(g));
    v.emplace_back(ox + r * std::cos(a), oy + r * std::sin(a));
    if (k > 0 && u(g) < 0.2) {
      // A short side after this corner, along the way to the next.
      const double b = a + 0.3;
      const double dx = std::cos(b), dy = std::sin(b);
      v.emplace_back(v.back().first + 0.005 * dx, v.back().second + 0.005 * dy);
    }
  }
  for (std::size_t k = 0; k < v.size(); ++k) {
    const auto& a = v[k];
    const auto& b = v[(k + 1) % v.size()];
    double sweep = 0;
    const double chord = std::hypot(b.first - a.first, b.second - a.second);
    if (k > 0 && u(g) < 0.5 && chord > 0.5) {  // short sides are lines
      const double t = u(g);
      sweep = (t < 0.15 ? 1.2 * PI : t < 0.3 ? 0.95 * PI : 0.2 * PI + 0.6 * PI * u(g)) * (u(g) < 0.5 ? -1 : 1);
    }
    add_side(c, a.first, a.second, b.first, b.second, sweep);
  }
  c.x0 = c.y0 = 1e9;
  c.x1 = c.y1 = -1e9;
  for (const auto& p : c.path) {
    double r = p.arc ? std::hypot(p.x0 - p.cx, p.y0 - p.cy) : 0;
    double xs[2] = {p.arc ? p.cx - r : std::min(p.x0, p.x1), p.arc ? p.cx + r : std::max(p.x0, p.x1)};
    double ys[2] = {p.arc ? p.cy - r : std::min(p.y0, p.y1), p.arc ? p.cy + r : std::max(p.y0, p.y1)};
    c.x0 = std::min(c.x0, xs[0]);
    c.x1 = std::max(c.x1, xs[1]);
    c.y0 = std::min(c.y0, ys[0]);
    c.y1 = std::max(c.y1, ys[1]);
  }
  return c;
}

}  // namespace


TEST_F(Contours, GeneratedChainsRunAsDrawn) {
  const std::uint64_t seed = testsupport::generated_seed(24);
  const int count = testsupport::generated_cases(6, 2);
  std::mt19937 g(static_cast<std::mt19937::result_type>(seed));
  for (int i = 0; i < count; ++i) {
    const Chain c = generated_chain(g);
    for (const MillFormat& f : kMillFormats) {
      const std::string trace = "seed " + std::to_string(seed) + ", case " + std::to_string(i) + ", " + f.cfg;
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      draw(c.recs);
      closed_ = true;
      view(c.x0, c.y0, c.x1, c.y1);
      open_job(f.cfg);
      const auto& p = c.path[0];
      // The pick on the first side, away from every other side: an arc of more than half a turn
      // may bulge over the middle of a line, where the pick would be the arc's.
      auto off_others = [&](double px, double py) {
        double best = 1e300;
        for (std::size_t k = 1; k < c.path.size(); ++k) {
          const auto& q = c.path[k];
          double a0 = 0, d = 0, r = 0;
          if (q.arc) {
            r = std::hypot(q.x0 - q.cx, q.y0 - q.cy);
            a0 = std::atan2(q.y0 - q.cy, q.x0 - q.cx);
            const double a1 = std::atan2(q.y1 - q.cy, q.x1 - q.cx);
            d = q.sense > 0 ? a1 - a0 : a0 - a1;
            while (d <= 1e-12) d += 2 * PI;
          }
          for (int j = 0; j <= 200; ++j) {
            const double t = j / 200.0;
            const double x = q.arc ? q.cx + r * std::cos(a0 + q.sense * d * t) : q.x0 + t * (q.x1 - q.x0);
            const double y = q.arc ? q.cy + r * std::sin(a0 + q.sense * d * t) : q.y0 + t * (q.y1 - q.y0);
            best = std::min(best, std::hypot(x - px, y - py));
          }
        }
        return best;
      };
      double at = 0.5;
      for (const double t : {0.5, 0.35, 0.65, 0.2, 0.8})
        if (off_others(p.x0 + t * (p.x1 - p.x0), p.y0 + t * (p.y1 - p.y0)) >= 2.0) {
          at = t;
          break;
        }
      const double toward = at + 0.8 * (1.0 - at);
      const int16_t ir = auto_chain(static_cast<float>(p.x0 + at * (p.x1 - p.x0)),
                                    static_cast<float>(p.y0 + at * (p.y1 - p.y0)),
                                    static_cast<float>(p.x0 + toward * (p.x1 - p.x0)),
                                    static_cast<float>(p.y0 + toward * (p.y1 - p.y0)));
      EXPECT_EQ(ir, 0);
      std::string drawn;
      for (const auto& q : c.path) {
        char b[160];
        std::snprintf(b, sizeof b, "%s %.4f,%.4f -> %.4f,%.4f c %.4f,%.4f %d\n", q.arc ? "arc" : "line", q.x0, q.y0,
                      q.x1, q.y1, q.cx, q.cy, q.sense);
        drawn += b;
      }
      judge(c.path, {}, f.max_sweep, rules_tol(f), trace + "\ndrawn:\n" + drawn);
    }
  }
}

TEST_F(Contours, WholeCirclesBothWays) {
  // A circle of radius 10 about (40, 30), its seam at (50, 30), stored either way round: cut whole
  // from the seam in the sense the chain cut takes, in one block or in the format's halves.
  for (const MillFormat& f : kMillFormats) {
    for (float stored : {1.0f, -1.0f}) {
      const std::string trace = std::string(f.cfg) + (stored > 0 ? ", stored forward" : ", stored backward");
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      draw({arc(40, 30, 10, 0, static_cast<float>(2 * PI), stored)});
      view(25, 15, 55, 45);
      open_job(f.cfg);
      EXPECT_EQ(auto_chain(40, 40, 37, 39.55f), 0);
      const auto tap = finish();
      const rs274::Result run = rs274::run(dir_ / "PART.TAP");
      int sense = 0;
      for (const auto& m : run.moves)
        if (m.motion >= 2) {
          sense = m.motion == 3 ? 1 : -1;
          break;
        }
      ncrules::Limits l;
      l.clearance = NCMOD.ZCLEAR;
      l.max_sweep = f.max_sweep;
      l.tol = rules_tol(f);
      const auto bad = ncjudge::judge(tap, run, {{50, 30, 50, 30, true, 40, 30, sense}}, {}, l);
      EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
    }
  }
}

TEST_F(Arcs, EveryArcIsWrittenAsTheFormatHoldsIt) {
  // Arcs as the offset and the pocket store them too: starting just below 0 degrees, 270 and
  // 360 degrees, a half circle and a hair more, and arcs shorter than the output resolution.
  struct Case {
    const char* name;
    double a0, a1;  // radians
    double r;
    double units = 0;  // when set, the arc's length in units of the format's last digit (a1 unused)
  };
  const Case cases[] = {
      {"just below 0 degrees", 2 * PI - 0.00005, 2 * PI + 1.0, 10},
      {"ending just past a quarter", 0.3, PI / 2 + 0.00004, 10},
      {"270 degrees", 0.25, 0.25 + 1.5 * PI, 10},
      {"a whole turn", 0, 2 * PI, 8},
      // A whole circle moved or offset: its angles, rounded as floats about 2 pi apart, fall short
      // of a turn by a few millionths of a radian.
      {"a whole turn as a moved circle keeps it", 6.13052559, 12.4137096, 35.2},
      {"all but a hair of a turn", 0.7, 0.7 + 2 * PI - 0.0002, 5},
      {"a half circle and a hair", 0, PI + 0.0001, 8},
      {"shorter than the resolution", 1.0, 1.0 + 0.00004, 10},
      {"short with a large radius", 0.5, 0.5 + 0.0001 / 900, 900},
      // Ends a little over two units apart can be written two units apart, a little under four
      // still closer than two and a half: a controller comparing ends within its tolerance reads
      // a full circle. Such arcs go out as lines; a little over four units is an arc.
      {"two units and a little along", 1.0, 0, 10, 2.02},
      {"three and a half units along", 0.3, 0, 10, 3.5},
      {"four units and a little along", 2.0, 0, 10, 4.05},
  };
  // Each case once a format, in the other sense in the other format: both senses for every case.
  int run = 0;
  for (const MillFormat& f : kMillFormats) {
    for (const Case& c : cases) {
      ++run;
      for (int sense : {1, -1}) {
        if ((run + (&f - kMillFormats)) % 2 == (sense > 0 ? 0 : 1)) continue;
        const std::string trace = std::string(f.cfg) + ", " + c.name + (sense > 0 ? ", ccw" : ", cw");
        SCOPED_TRACE(trace);
        TearDown();
        SetUp();
        const double cx = 5, cy = -3;
        const double a1 = c.units > 0 ? c.a0 + c.units * f.unit / c.r : c.a1;
        const Eva a = arc(static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(c.r),
                          static_cast<float>(c.a0), static_cast<float>(a1), static_cast<float>(sense));
        draw({a});
        open_job(f.cfg);
        // The tool down at the arc's start, then the arc as the chain cut hands it over.
        const double as = sense > 0 ? c.a0 : a1, ae = sense > 0 ? a1 : c.a0;
        const double x0 = cx + c.r * std::cos(as), y0 = cy + c.r * std::sin(as);
        const double x1 = cx + c.r * std::cos(ae), y1 = cy + c.r * std::sin(ae);
        NCMOD.ISPEED = 0;
        NCFILE.CUTEVA = point(static_cast<float>(x0), static_cast<float>(y0), NCMOD.ZCLEAR);
        int16_t ir = -5;
        NCMOVE(ir);
        ASSERT_EQ(ir, 0);
        NCMOD.ISPEED = 1;
        NCMOD.ZCURRENT = NCMOD.ZCUT;
        NCFILE.CUTEVA = point(static_cast<float>(x0), static_cast<float>(y0), NCMOD.ZCUT);
        NCMOVE(ir);
        ASSERT_EQ(ir, 0);
        NCFILE.CUTEVA = a;
        NCMOVE(ir);
        ASSERT_EQ(ir, 0);
        EXPECT_EQ(tool_up(), 0);
        const auto tap = finish();
        const rs274::Result r = rs274::run(dir_ / "PART.TAP");
        ncrules::Limits l;
        l.clearance = NCMOD.ZCLEAR;
        l.max_sweep = f.max_sweep;
        l.tol = rules_tol(f);
        // An arc whose ends could be written as one point or nearly goes out as a line: the path
        // is then the chord. Near the shortest arc block, what decides is the arc as the drawing
        // holds it (float angles).
        const double s0 = static_cast<float>(c.a0), s1 = static_cast<float>(a1);
        const bool short_arc = 2 * c.r * std::sin((s1 - s0) / 2) < 4 * f.unit && s1 - s0 < PI;
        const ncjudge::Piece p = short_arc ? ncjudge::Piece{x0, y0, x1, y1}
                                           : ncjudge::Piece{x0, y0, x1, y1, true, cx, cy, sense};
        auto bad = ncjudge::judge(tap, r, {}, {}, l);
        // The trace by itself, with the tolerance of the written numbers.
        if (!short_arc) {
          const auto t = ncjudge::traces(r.moves, {p}, 0.002);
          bad.insert(bad.end(), t.begin(), t.end());
        } else {
          // Never a full circle: every arc move there is of length about the arc's.
          for (const auto& m : r.moves)
            if (m.motion >= 2) bad.push_back("a short arc written as an arc block");
        }
        // judge() without pieces finds the cuts "after the drawing": only the other rules count.
        bad.erase(std::remove_if(bad.begin(), bad.end(),
                                 [](const std::string& s) { return s.find("after the drawing") != std::string::npos; }),
                  bad.end());
        EXPECT_TRUE(bad.empty()) << trace << "\n" << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
      }
    }
  }
}
