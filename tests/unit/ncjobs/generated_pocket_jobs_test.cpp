// Generated pockets cut as an operator cuts them: the shape pocketed through the POCKET menus
// (1.AUTO, the outside shape and each island picked, tool, step and stock typed), the path it
// draws cut with 5.AUTO from a new CAM-1 job, and the program run by LinuxCNC's interpreter.
// The judge reads what the machine does, not the drawing: no cutting move at depth nearer a wall
// or an island than the tool's radius and the stock, every part of the area the tool can reach
// within a step of a cut, and the machinist's rules over the whole program. A failure names its
// seed and family; DRAFTMILL_SEED and DRAFTMILL_CASES rerun it alone or run many more.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "job_fixture.h"
#include "machining/pocket.h"
#include "tests/geocheck/geocheck.h"
#include "tests/geocheck/shapes.h"
#include "tests/support/generated.h"

using namespace ncjobs;

namespace {
constexpr double kPi = 3.14159265358979323846;

class GeneratedPocketJobs : public InterpretedJobTest {
 protected:
  // A point on the contour that lies nearer to it than to any other drawn piece, so that the
  // pick takes this contour: the middle of its piece farthest from the rest.
  geocheck::Pt pick_point(const std::vector<Eva>& contour, const std::vector<Eva>& drawn) {
    const std::vector<geocheck::Seg> own = geocheck::from_evas(contour), all = geocheck::from_evas(drawn);
    geocheck::Pt best{0, 0};
    double best_gap = -1;
    for (const geocheck::Seg& s : own) {
      const std::vector<geocheck::Pt> pts = geocheck::sample(s, 1e9);
      geocheck::Pt m{(pts.front().x + pts.back().x) / 2, (pts.front().y + pts.back().y) / 2};
      if (s.arc) {
        const double a = (s.a0 + s.a1) / 2;
        m = {s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)};
      }
      double gap = 1e9;
      for (const geocheck::Seg& o : all) {
        const double d = geocheck::distance(o, m);
        if (d > 1e-6) gap = std::min(gap, d);
      }
      if (gap > best_gap) best_gap = gap, best = m;
    }
    return best;
  }

  // The view centred on p, a distance d spanning 80 pixels.
  static void zoom_on(geocheck::Pt p, double d) {
    const double s = 80.0 / std::max(d, 1e-4);
    CURSTAT.SCLPIXX = static_cast<float>(s);
    CURSTAT.YSCLPIXX = static_cast<float>(s);
    CURSTAT.SCALE = CURSTAT.PIXPMM / CURSTAT.SCLPIXX;
    CURSTAT.XORIG = static_cast<float>(p.x - 320.0 / s);
    CURSTAT.YORIG = static_cast<float>(p.y - 240.0 / s);
  }

  // A run of the path: the piece at one of its ends, travelled from that end (backward when
  // the run starts at the piece's finish).
  struct Run {
    geocheck::Seg seg;
    bool backward = false;
  };
  // The point a fraction t along the run's first piece, in its travel.
  static geocheck::Pt along(const Run& run, double t) {
    if (run.backward) t = 1 - t;
    const geocheck::Seg& s = run.seg;
    if (s.arc) {
      const double a = s.a0 + t * (s.a1 - s.a0);
      return {s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)};
    }
    return {s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1)};
  }
  static std::vector<Run> runs(const std::vector<geocheck::Seg>& segs) {
    const std::size_t n = segs.size();
    std::vector<std::size_t> up(n);
    for (std::size_t i = 0; i < n; ++i) up[i] = i;
    auto root = [&](std::size_t i) {
      while (up[i] != i) i = up[i] = up[up[i]];
      return i;
    };
    auto near = [](geocheck::Pt p, geocheck::Pt q) { return std::hypot(p.x - q.x, p.y - q.y) < 2e-3; };
    std::vector<geocheck::Pt> s0(n), s1(n);
    for (std::size_t i = 0; i < n; ++i) s0[i] = geocheck::start(segs[i]), s1[i] = geocheck::finish(segs[i]);
    std::vector<int> touch0(n, 0), touch1(n, 0);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j) {
        const bool t00 = near(s0[i], s0[j]), t01 = near(s0[i], s1[j]), t10 = near(s1[i], s0[j]), t11 = near(s1[i], s1[j]);
        touch0[i] += t00 + t01, touch1[i] += t10 + t11, touch0[j] += t00 + t10, touch1[j] += t01 + t11;
        if (t00 || t01 || t10 || t11) up[root(i)] = root(j);
      }
    std::vector<Run> out;
    std::vector<bool> done(n, false);
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        if (done[r]) continue;
        // From an open end; a closed run from any of its pieces.
        const bool open0 = touch0[i] == 0, open1 = touch1[i] == 0;
        if (pass == 0 && !open0 && !open1) continue;
        done[r] = true;
        out.push_back(Run{segs[i], open1 && !open0});
      }
    return out;
  }

  // The cutting moves the interpreter makes at the cut depth, as pieces in the plane.
  static std::vector<geocheck::Seg> cuts_at_depth(const std::vector<rs274::Move>& moves) {
    std::vector<geocheck::Seg> v;
    for (const rs274::Move& m : moves) {
      if (m.motion == 0 || m.z0 > -1e-6 || m.z1 > -1e-6) continue;
      if (std::hypot(m.x1 - m.x0, m.y1 - m.y0) < 1e-9) continue;
      if (m.motion == 1) {
        v.push_back(geocheck::line(m.x0, m.y0, m.x1, m.y1));
        continue;
      }
      const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
      double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
      if (m.motion == 3) {
        while (a1 <= a0) a1 += 2 * kPi;
      } else {
        while (a1 >= a0) a1 -= 2 * kPi;
      }
      v.push_back(geocheck::arc(m.cx, m.cy, r, a0, a1));
    }
    return v;
  }

  // The pocket of one shape, cut and judged; the findings.
  geocheck::Findings cut(const shapes::Shape& s) {
    geocheck::Findings f;
    CONFIG.MAXENT = 8000;  // a fine step makes many lines
    draw(s.drawn);
    view(0, 0, 54, 38);
    feed("type 1");
    const geocheck::Pt o = pick_point(s.outer, s.drawn);
    pick(static_cast<float>(o.x), static_cast<float>(o.y));
    feed("type 1");
    std::ostringstream v;
    v << "type " << s.tool << "\nkey enter\ntype " << s.step_pct << "\nkey enter\ntype " << s.stock
      << "\nkey enter";
    feed(v.str());
    for (const auto& isl : s.islands) {
      const geocheck::Pt p = pick_point(isl, s.drawn);
      pick(static_cast<float>(p.x), static_cast<float>(p.y));
      feed("type 1");
    }
    feed("key esc\nkey enter");  // the islands ended; a key for a refusal's message
    int16_t st = -5;
    POCKET(st);
    // A refusal says its message and waits for a key.
    const bool refused = st != 0;
    script::queue().clear();
    const double off = s.tool / 2.0 + s.stock;
    const geocheck::Ring outer = geocheck::ring_of(geocheck::from_evas(s.outer), 0.01);
    std::vector<geocheck::Ring> isl;
    std::vector<std::vector<geocheck::Seg>> walls;
    for (const auto& i : s.islands) {
      isl.push_back(geocheck::ring_of(geocheck::from_evas(i), 0.01));
      walls.push_back(geocheck::from_evas(i));
    }
    const double reachable = geocheck::clipper_area(geocheck::area_to_clear(outer, isl, off));
    std::vector<Eva> path;
    for (int n = 1; n <= ENTDAT.NUMENT; ++n) {
      const Eva e = testsupport::rec(n);
      if (EV(e, 7) > 0.0f && EV(e, 8) == pocket::LAYER_PATH) path.push_back(e);
    }
    if (refused || path.empty()) {
      if (reachable > 1.0E-2) f.push_back("refused, though the tool can reach " + std::to_string(reachable));
      return f;
    }
    // Each run of the path is a chain of its own: cut with 5.AUTO from an end of it, as an
    // operator cuts them one after the other.
    open_job("CAM-1.CFG");
    for (const Run& run : runs(geocheck::from_evas(path))) {
      // The piece picked at its middle, then near its far end: the travel goes that way. The
      // view is zoomed on it first, as an operator zooms on a short piece to pick it.
      const geocheck::Pt a = along(run, 0.5), b = along(run, 0.9);
      zoom_on(a, std::hypot(b.x - a.x, b.y - a.y));
      const int16_t ir = auto_chain(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                    static_cast<float>(b.y));
      if (ir != 0) f.push_back("the chain cut stopped with status " + std::to_string(ir));
    }
    if (tool_up() != 0) f.push_back("the tool did not go up");
    const auto tap = finish();
    const rs274::Result r = rs274::run(dir_ / "PART.TAP");
    if (!r.ran || !r.errors.empty()) {
      f.push_back("the interpreter stopped: " + (r.errors.empty() ? std::string("no run") : r.errors[0]));
      return f;
    }
    ncrules::Limits l;
    l.clearance = NCMOD.ZCLEAR;
    l.tol = rules_tol(kMillFormats[0]);
    for (const std::string& b : ncrules::check(r.moves, l)) f.push_back(b);
    const double step = s.tool * s.step_pct / 100.0;
    for (const std::string& b :
         geocheck::check_pocket(geocheck::from_evas(s.outer), walls, cuts_at_depth(r.moves), off - 0.001, step + 0.05))
      f.push_back(b);
    return f;
  }
};
}  // namespace

TEST_F(GeneratedPocketJobs, AutoPocketsCutThroughTheMenusKeepClearOnTheMachine) {
  const int cases = testsupport::generated_cases(12, 2);
  const std::uint64_t seed0 = testsupport::generated_seed(1264000);
  int failed = 0;
  for (int k = 0; k < cases; ++k) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
    const shapes::Shape s = shapes::make(shapes::family_of(seed), seed);
    TearDown();
    SetUp();
    const geocheck::Findings f = cut(s);
    if (f.empty()) continue;
    ++failed;
    std::ostringstream o;
    o << "seed " << seed << " (" << s.family << ", tool " << s.tool << ", step " << s.step_pct << " %, stock "
      << s.stock << ", " << s.islands.size() << " islands)";
    for (std::size_t q = 0; q < f.size() && q < 4; ++q) o << "\n  " << f[q];
    ADD_FAILURE() << o.str();
  }
  EXPECT_EQ(failed, 0) << "of " << cases << " cases from seed " << seed0;
}
