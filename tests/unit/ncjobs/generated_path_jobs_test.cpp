// Generated shapes machined as an operator machines them: the tool path drawn by the package
// (an AUTO pocket through the POCKET menus, with the outside shape and each island picked and
// tool, step and stock typed; or an offset ring of the outline), each run of it cut with 5.AUTO
// from a new job, and the program run by LinuxCNC's interpreter. The judge reads what the
// machine does, not the drawing: the machinist's rules over the whole program, and for a pocket
// no cutting move at depth nearer a wall or an island than the tool's radius and the stock and
// every part of the area the tool can reach within a step of a cut; for an offset every cut at
// the distance from the outline and every ring piece cut. A failure names its seed and family;
// DRAFTMILL_SEED and DRAFTMILL_CASES rerun it alone or run many more.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <iomanip>
#include <random>
#include <unordered_map>
#include <sstream>
#include <string>

#include "job_fixture.h"
#include "drafting/offset.h"
#include "machining/pocket_command.h"
#include "tests/geocheck/geocheck.h"
#include "tests/geocheck/shapes.h"
#include "tests/support/generated.h"

using namespace ncjobs;

namespace {
constexpr double kPi = 3.14159265358979323846;

std::string describe(std::uint64_t seed, const shapes::Shape& s) {
  std::ostringstream o;
  o << "seed " << seed << " (" << s.family << ", tool " << s.tool << ", step " << s.step_pct << " %, stock "
    << s.stock << ", " << s.islands.size() << " islands)";
  return o.str();
}

class GeneratedPathJobs : public InterpretedJobTest {
 protected:
  // A point on the contour that lies nearer to it than to any other drawn piece, so that the
  // pick takes this contour: the middle of its piece farthest from the rest.
  geocheck::Pt pick_point(const std::vector<Eva>& contour, const std::vector<Eva>& drawn) {
    const std::vector<geocheck::Seg> own = geocheck::from_evas(contour), all = geocheck::from_evas(drawn);
    geocheck::Pt best{0, 0};
    double best_gap = -1;
    for (const geocheck::Seg& s : own) {
      const geocheck::Pt m = along(Run{s}, 0.5);
      double gap = 1e9;
      for (const geocheck::Seg& o : all) {
        const double d = geocheck::distance(o, m);
        if (d > 1e-6) gap = std::min(gap, d);
      }
      if (gap > best_gap) best_gap = gap, best = m;
    }
    return best;
  }

  // A value as the operator types it: a value field ends by itself on its ninth character, so a
  // value ended with Enter is typed in eight at most (else the Enter is the next prompt's).
  static std::string typed(float v) {
    for (int digits = 6;; --digits) {
      std::ostringstream o;
      o << std::setprecision(digits) << v;
      if (o.str().size() <= 8 || digits == 1) return o.str();
    }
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

  // A run of the path: its first piece.
  struct Run {
    geocheck::Seg seg;
  };
  // The point a fraction t along the run's first piece, in its travel.
  static geocheck::Pt along(const Run& run, double t) {
    const geocheck::Seg& s = run.seg;
    if (s.arc) {
      const double a = s.a0 + t * (s.a1 - s.a0);
      return {s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)};
    }
    return {s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1)};
  }
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The runs of the path, each from its first piece; `first` the path's first piece where the
  // caller knows it.
  static std::vector<Run> runs(const std::vector<geocheck::Seg>& segs, std::size_t first) {
    const std::size_t n = segs.size();
    std::vector<std::size_t> up(n);
    for (std::size_t i = 0; i < n; ++i) up[i] = i;
    auto root = [&](std::size_t i) {
      while (up[i] != i) i = up[i] = up[up[i]];
      return i;
    };
    // Ends meet as the chain cut joins them: within the chain gap in each coordinate.
    const double gap = std::max(2e-3, 1.01 * static_cast<double>(CURMODE.CHAINGAP));
    auto near = [gap](geocheck::Pt p, geocheck::Pt q) { return std::fabs(p.x - q.x) < gap && std::fabs(p.y - q.y) < gap; };
    std::vector<geocheck::Pt> s0(n), s1(n);
    for (std::size_t i = 0; i < n; ++i) s0[i] = geocheck::start(segs[i]), s1[i] = geocheck::finish(segs[i]);
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        if (near(s0[i], s0[j]) || near(s0[i], s1[j]) || near(s1[i], s0[j]) || near(s1[i], s1[j]))
          up[root(i)] = root(j);
    // Each piece is stored turned to run along the path, so a path is a walk through its points:
    // it starts where one more piece leaves than arrives (a closed ring anywhere), and the piece
    // with the lowest number leaving there is its first (the chain cut takes the lowest number
    // first where pieces meet, as the command linked them).
    auto balance = [&](geocheck::Pt p) {
      int b = 0;
      for (std::size_t j = 0; j < n; ++j) b += near(s0[j], p) - near(s1[j], p);
      return b;
    };
    std::vector<Run> out;
    std::vector<bool> done(n, false);
    // The operator starts where the caller says (the README's start of a pocket's path), a level
    // line travelled from left to right.
    if (first < n) {
      done[root(first)] = true;
      geocheck::Seg g = segs[first];
      if (!g.arc && std::fabs(g.y2 - g.y1) < 1e-6 && g.x2 < g.x1) std::swap(g.x1, g.x2), std::swap(g.y1, g.y2);
      out.push_back(Run{g});
    }
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        if (done[r] || segs[i].dashed || (pass == 0 && balance(s0[i]) != 1)) continue;
        done[r] = true;
        out.push_back(Run{segs[i]});
      }
    return out;
  }

  static bool cutting_at_depth(const rs274::Move& m) { return m.motion != 0 && m.z0 < -1e-6 && m.z1 < -1e-6; }
  // An arc move in the plane; one whose end is its start is a whole turn, as the controller
  // cuts it.
  static geocheck::Seg arc_of(const rs274::Move& m) {
    const double r = std::hypot(m.x0 - m.cx, m.y0 - m.cy);
    double a0 = std::atan2(m.y0 - m.cy, m.x0 - m.cx), a1 = std::atan2(m.y1 - m.cy, m.x1 - m.cx);
    if (m.motion == 3) {
      while (a1 <= a0 + 1e-12) a1 += 2 * kPi;
    } else {
      while (a1 >= a0 - 1e-12) a1 -= 2 * kPi;
    }
    return geocheck::arc(m.cx, m.cy, r, a0, a1);
  }

  // The cutting moves the interpreter makes at the cut depth, as pieces in the plane.
  static std::vector<geocheck::Seg> cuts_at_depth(const std::vector<rs274::Move>& moves) {
    std::vector<geocheck::Seg> v;
    for (const rs274::Move& m : moves) {
      if (!cutting_at_depth(m)) continue;
      if (m.motion != 1) {
        v.push_back(arc_of(m));
      } else if (std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 1e-9) {
        v.push_back(geocheck::line(m.x0, m.y0, m.x1, m.y1));
      }
    }
    return v;
  }

  // The same as lines, an arc by chords within a thousandth of it that end where the move
  // ends. The area judge sweeps every piece on its own: an arc rebuilt from the rounded words
  // ends off the next move's start by up to the last digit, and the union of the sweeps of such
  // near-meeting pieces was seen to lose whole areas.
  static std::vector<geocheck::Seg> cut_lines(const std::vector<rs274::Move>& moves) {
    std::vector<geocheck::Seg> v;
    for (const rs274::Move& m : moves) {
      if (!cutting_at_depth(m)) continue;
      if (m.motion == 1) {
        if (std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 1e-9) v.push_back(geocheck::line(m.x0, m.y0, m.x1, m.y1));
        continue;
      }
      const geocheck::Seg a = arc_of(m);
      std::vector<geocheck::Pt> pts = geocheck::sample(a, std::max(std::sqrt(8.0 * a.r * 1.0E-3), 1.0E-3));
      pts.front() = {m.x0, m.y0};
      pts.back() = {m.x1, m.y1};
      for (std::size_t k = 1; k < pts.size(); ++k)
        v.push_back(geocheck::line(pts[k - 1].x, pts[k - 1].y, pts[k].x, pts[k].y));
    }
    return v;
  }

  // Where the README says a pocket's path starts: the leftmost stretch of the lowest parallel line,
  // that is the lowest level solid line of the path, the leftmost of those at its height; where
  // the path has no level line (a pocket cut only round parts no line reaches), where it starts:
  // the end only one of its pieces meets, at its lowest solid piece when it closes.
  static std::size_t readme_start(const std::vector<geocheck::Seg>& segs) {
    std::size_t best = kNone;
    auto left = [](const geocheck::Seg& g) { return std::min(g.x1, g.x2); };
    for (std::size_t i = 0; i < segs.size(); ++i) {
      const geocheck::Seg& g = segs[i];
      if (g.arc || g.dashed || std::fabs(g.y1 - g.y2) > 1e-6) continue;
      if (best == kNone || g.y1 < segs[best].y1 - 1e-4 ||
          (std::fabs(g.y1 - segs[best].y1) <= 1e-4 && left(g) < left(segs[best])))
        best = i;
    }
    if (best != kNone) return best;
    auto near = [](geocheck::Pt p, geocheck::Pt q) { return std::hypot(p.x - q.x, p.y - q.y) < 2e-3; };
    for (std::size_t i = 0; i < segs.size(); ++i) {
      if (segs[i].dashed) continue;
      int meet = 0;
      for (const geocheck::Seg& o : segs) meet += near(geocheck::start(o), geocheck::start(segs[i])) + near(geocheck::finish(o), geocheck::start(segs[i]));
      if (meet == 1) return i;
    }
    for (std::size_t i = 0; i < segs.size(); ++i)
      if (!segs[i].dashed && (best == kNone || std::min(segs[i].y1, segs[i].y2) < std::min(segs[best].y1, segs[best].y2)))
        best = i;
    return best;
  }

  // Each run of the path cut with 5.AUTO from an end of it, as an operator cuts them one after
  // the other, in a new job of the format; the program as the interpreter runs it, with what
  // breaks the machinist's rules added to the findings.
  rs274::Result cut_runs(const std::vector<Eva>& path, const MillFormat& fmt, geocheck::Findings& f,
                         std::size_t first = kNone) {
    open_job(fmt.cfg);
    const std::vector<geocheck::Seg> segs = geocheck::from_evas(path);
    for (const Run& run : runs(segs, first)) {
      // The piece picked near its middle, then near its far end: the travel goes that way. The
      // view is zoomed on it first, as an operator zooms on a short piece to pick it. Where
      // another piece passes its middle (a ring touching a line there), the operator picks it
      // a little way off, where it lies clear of the rest.
      double t = 0.5, clear = -1.0;
      for (const double u : {0.5, 0.4, 0.6, 0.3, 0.7}) {
        const geocheck::Pt q = along(run, u);
        double d = 1e300;
        for (const geocheck::Seg& g : segs)
          if (geocheck::distance(run.seg, geocheck::start(g)) > 1e-6 || geocheck::distance(run.seg, geocheck::finish(g)) > 1e-6)
            d = std::min(d, geocheck::distance(g, q));
        if (d > clear + 1e-3) clear = d, t = u;
        if (u == 0.5 && d > 0.05) break;
      }
      const geocheck::Pt a = along(run, t), b = along(run, t + 0.8 * (1.0 - t));
      zoom_on(a, std::hypot(b.x - a.x, b.y - a.y));
      const int16_t ir = auto_chain(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                                    static_cast<float>(b.y));
      if (ir != 0) f.push_back("the chain cut stopped with status " + std::to_string(ir));
    }
    if (tool_up() != 0) f.push_back("the tool did not go up");
    finish();
    rs274::Result r = rs274::run(dir_ / "PART.TAP");
    if (!r.ran || !r.errors.empty()) {
      f.push_back("the interpreter stopped: " + (r.errors.empty() ? std::string("no run") : r.errors[0]));
      return r;
    }
    ++cut_;
    ncrules::Limits l;
    l.clearance = NCMOD.ZCLEAR;
    l.max_sweep = fmt.max_sweep;
    l.tol = rules_tol(fmt);
    for (const std::string& b : ncrules::check(r.moves, l)) f.push_back(b);
    return r;
  }

  static inline int cut_ = 0, refused_ = 0;  // jobs cut, shapes the command refused

  // The pocket of one shape, cut and judged; the findings.
  // The pocket of one shape, AUTO (tool, step and stock typed: the step as a length where the
  // shape gives one, else its percentage) or MANUAL (the shape's distance), cut and judged.
  geocheck::Findings pocket_cut(const shapes::Shape& s, bool manual = false) {
    geocheck::Findings f;
    // A fine step makes many lines: the store as the program has it.
    if (!shapes::hold_records(8000)) return {"the store cannot hold the records a pocket makes"};
    draw(s.drawn);
    view(s.view_x0, s.view_y0, s.view_x1, s.view_y1);
    feed(manual ? "type 2" : "type 1");
    const geocheck::Pt o = pick_point(s.outer, s.drawn);
    pick(static_cast<float>(o.x), static_cast<float>(o.y));
    feed("type 1");
    const std::string tool = manual ? "0" : typed(s.tool), stock = manual ? "0" : typed(s.stock);
    const std::string step_pct = s.step > 0.0f ? typed(s.step) : typed(s.step_pct);
    if (!manual)
      feed("type " + tool + "\nkey enter\ntype " + step_pct + "\nkey enter\ntype " + stock + "\nkey enter");
    for (const auto& isl : s.islands) {
      const geocheck::Pt p = pick_point(isl, s.drawn);
      pick(static_cast<float>(p.x), static_cast<float>(p.y));
      feed("type 1");
    }
    feed("key esc");  // the islands ended
    if (manual) feed("type " + typed(s.dist) + "\nkey enter");
    feed("key enter");  // a key for a refusal's message
    int16_t st = -5;
    POCKET(st);
    // A refusal says its message and waits for a key; nothing else may be left unread.
    const bool refused = st != 0;
    if (script::queue().size() > 1) f.push_back(std::to_string(script::queue().size()) + " keys left unread");
    script::queue().clear();
    const double off = manual ? 0.0 : std::stod(tool) / 2.0 + std::stod(stock);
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
      if (EV(e, 7) <= 0.0f || EV(e, 8) != pocket::LAYER_PATH) continue;
      path.push_back(e);
    }
    const std::size_t first = readme_start(geocheck::from_evas(path));
    if (refused || path.empty()) {
      if (reachable > 1.0E-2) f.push_back("refused, though the tool can reach " + std::to_string(reachable));
      return f;
    }
    // One chain: a single cut with 5.AUTO from the path's start takes it all.
    const std::vector<geocheck::Seg> segs = geocheck::from_evas(path);
    if (runs(segs, first).size() != 1)
      f.push_back("the path is " + std::to_string(runs(segs, first).size()) + " chains");
    forks(segs, f);
    const rs274::Result r = cut_runs(path, kMillFormats[0], f, first);
    if (!f.empty()) return f;
    traced(segs, r.moves, "", f);
    const double step = manual ? s.dist : s.step > 0.0f ? std::stod(step_pct) : std::stod(tool) * std::stod(step_pct) / 100.0;
    for (const std::string& b : geocheck::check_pocket(geocheck::from_evas(s.outer), walls,
                                                       cut_lines(r.moves), off - 0.001, step + 0.05))
      f.push_back(b);
    if (!f.empty()) return f;
    // The same records in another order (every field kept, the start piece the same piece): the
    // cut from the path's start takes the same path.
    std::vector<std::size_t> at(path.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
    std::mt19937_64 rng(s.seed * 7919u + 17u);
    std::shuffle(at.begin(), at.end(), rng);
    // MANUAL mode makes the picked contours the path: what is left of them is in it.
    std::vector<Eva> moved(path.size()), drawing = manual ? std::vector<Eva>{} : s.drawn;
    std::size_t moved_first = kNone;
    for (std::size_t i = 0; i < at.size(); ++i) {
      moved[i] = path[at[i]];
      drawing.push_back(moved[i]);
      if (at[i] == first) moved_first = i;
    }
    // A new job: at the chain gap the path was laid and cut at, not the job's own.
    const float gap = CURMODE.CHAINGAP;
    TearDown();
    SetUp();
    CURMODE.CHAINGAP = gap;
    if (!shapes::hold_records(8000)) return {"the store cannot hold the records a pocket makes"};
    draw(drawing);
    view(s.view_x0, s.view_y0, s.view_x1, s.view_y1);
    const rs274::Result again = cut_runs(moved, kMillFormats[0], f, moved_first);
    if (f.empty()) traced(segs, again.moves, "records shuffled: ", f);
    return f;
  }

  // Where more than two ends of the path's pieces meet within the chain gap (as the walk meets
  // them, in each coordinate), the walk takes the record it finds first there: in another order
  // of the records it goes another way and strands what it left. One chain has no such joint.
  static void forks(const std::vector<geocheck::Seg>& segs, geocheck::Findings& f) {
    const double gap = static_cast<double>(CURMODE.CHAINGAP);
    std::vector<geocheck::Pt> ends;
    for (const geocheck::Seg& g : segs) ends.push_back(geocheck::start(g)), ends.push_back(geocheck::finish(g));
    for (std::size_t i = 0; i < ends.size(); ++i) {
      int met = 0;
      for (std::size_t j = 0; j < ends.size(); ++j)
        met += std::fabs(ends[i].x - ends[j].x) < gap && std::fabs(ends[i].y - ends[j].y) < gap;
      if (met > 2) {
        std::ostringstream o;
        o << met << " ends of the path meet within the chain gap at (" << ends[i].x << ", " << ends[i].y << "):";
        for (std::size_t j = 0; j < ends.size(); ++j)
          if (std::fabs(ends[i].x - ends[j].x) < gap && std::fabs(ends[i].y - ends[j].y) < gap) {
            const geocheck::Seg& g = segs[j / 2];
            o << " [" << (g.arc ? "arc" : "line") << (g.dashed ? " dashed" : "") << " " << (j % 2 ? "end" : "start")
              << " " << std::setprecision(9) << ends[j].x << "," << ends[j].y << " of " << g.x1 << "," << g.y1 << "-"
              << g.x2 << "," << g.y2 << (g.arc ? " c " + std::to_string(g.cx) + "," + std::to_string(g.cy) + " r " + std::to_string(g.r) : std::string()) << "]";
          }
        f.push_back(o.str());
        return;
      }
    }
  }

  // Every solid piece of the path cut at depth along its whole length, and nothing cut at depth
  // off the path (within what the program's last digit and an arc's chords allow).
  static void traced(const std::vector<geocheck::Seg>& path, const std::vector<rs274::Move>& moves,
                     const std::string& what, geocheck::Findings& f) {
    std::vector<geocheck::Seg> solid;
    for (const geocheck::Seg& g : path)
      if (!g.dashed) solid.push_back(g);
    const std::vector<geocheck::Seg> cut = cut_lines(moves);
    constexpr double kTol = 0.01;
    auto first_away = [&](const std::vector<geocheck::Seg>& from, const std::vector<geocheck::Seg>& to,
                          geocheck::Pt& away) {
      // The pieces of `to` by cells of a millimetre, to find those near a point.
      std::unordered_map<long long, std::vector<std::size_t>> cells;
      auto key = [](long long i, long long j) { return i * 1000003LL + j; };
      for (std::size_t k = 0; k < to.size(); ++k) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const geocheck::Pt& p : geocheck::sample(to[k], 0.25)) {
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        for (long long i = static_cast<long long>(std::floor(x0 - kTol)); i <= std::floor(x1 + kTol); ++i)
          for (long long j = static_cast<long long>(std::floor(y0 - kTol)); j <= std::floor(y1 + kTol); ++j)
            cells[key(i, j)].push_back(k);
      }
      for (const geocheck::Seg& g : from)
        for (const geocheck::Pt& p : geocheck::sample(g, 0.05)) {
          double best = 1e300;
          const auto it = cells.find(key(static_cast<long long>(std::floor(p.x)), static_cast<long long>(std::floor(p.y))));
          if (it != cells.end())
            for (const std::size_t k : it->second) best = std::min(best, geocheck::distance(to[k], p));
          if (best > kTol) {
            away = p;
            return true;
          }
        }
      return false;
    };
    geocheck::Pt p{0, 0};
    if (first_away(solid, cut, p))
      f.push_back(what + "the path is not cut at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    if (first_away(cut, solid, p))
      f.push_back(what + "a cut at depth off the path at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
  }

  // An offset ring of the shape's outline at the distance, inward or outward, cut in the
  // format and judged; the findings. A refusal is judged by the offset's own tests.
  geocheck::Findings offset_cut(const shapes::Shape& s, double d, bool outward, const MillFormat& fmt) {
    geocheck::Findings f;
    draw(s.outer);
    const std::vector<geocheck::Seg> contour = geocheck::from_evas(s.outer);
    const bool ccw = geocheck::signed_area(geocheck::ring_of(contour, 0.01)) > 0.0;
    SLCTPTR.NUMPTR = static_cast<int16_t>(s.outer.size());
    for (std::size_t i = 0; i < s.outer.size(); ++i) SLCTPTR.IPTRS[i] = static_cast<int16_t>(i + 1);
    SLCTPTR.CLOSYN = 'Y';
    feed("key enter");  // for the message of a refusal
    int16_t st = 1;     // do not ask to go on
    OFFCHAIN(static_cast<float>(d), (ccw != outward) ? int16_t{1} : int16_t{-1}, st, 0.0f);
    SLCTPTR.NUMPTR = 0;
    script::queue().clear();
    const int n0 = static_cast<int>(s.outer.size());
    std::vector<Eva> ring;
    for (int n = n0 + 1; n <= ENTDAT.NUMENT; ++n) {
      const Eva e = testsupport::rec(n);
      if (EV(e, 7) > 0.0f) ring.push_back(e);
    }
    if (st != 0 || ring.empty()) {
      ++refused_;
      return f;
    }
    // The rings alone in the drawing, so that each chain follows its ring and nothing else.
    draw(ring);
    const rs274::Result r = cut_runs(ring, fmt, f);
    if (!f.empty()) return f;
    const std::vector<geocheck::Seg> cuts = cuts_at_depth(r.moves);
    // The rounding of the last digit on top of the offset's own tolerance.
    const double tol = 1.0E-3 + 1.5 * fmt.unit;
    for (const geocheck::Seg& c : cuts)
      for (const geocheck::Pt& p : geocheck::sample(c, 0.05)) {
        const double e = geocheck::distance(contour, p) - d;
        if (std::fabs(e) > tol) {
          f.push_back("a cut at (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                      ") off the distance by " + std::to_string(e));
          return f;
        }
      }
    for (const geocheck::Seg& g : geocheck::from_evas(ring))
      for (const geocheck::Pt& p : geocheck::sample(g, 0.05))
        if (geocheck::distance(cuts, p) > tol) {
          f.push_back("the ring at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") is not cut");
          return f;
        }
    return f;
  }

  // The offset case of a seed: a distance from a tenth of the tool to twice it, inward or
  // outward by turns, in both G-code mill formats.
  geocheck::Findings offset_case(std::uint64_t seed, const shapes::Shape& s, std::string& what) {
    const double d = s.tool * (0.1 + 1.9 * static_cast<double>(seed % 7) / 6.0);
    const bool outward = seed % 2 == 1;
    const MillFormat& fmt = kMillFormats[(seed / 2) % 2];
    what = std::string(", ") + fmt.cfg + ", " + (outward ? "outward " : "inward ") + std::to_string(d);
    return offset_cut(s, d, outward, fmt);
  }
  geocheck::Findings pocket_case(std::uint64_t, const shapes::Shape& s, std::string&) {
    return pocket_cut(s);
  }

  // The generated cases from the seed (DRAFTMILL_SEED, DRAFTMILL_CASES), each in a fresh job,
  // judged; `judge` may add what it chose to the case's description.
  template <class Judge>
  void run(const char* what, int release_cases, std::uint64_t fixed_seed, Judge judge) {
    const int cases = testsupport::generated_cases(release_cases, 2);
    const std::uint64_t seed0 = testsupport::generated_seed(fixed_seed);
    std::vector<std::uint64_t> seeds;
    for (int k = 0; k < cases; ++k) seeds.push_back(seed0 + static_cast<std::uint64_t>(k));
    run_seeds(what, seeds, judge);
  }
  template <class Judge>
  void run_seeds(const char* what, const std::vector<std::uint64_t>& seeds, Judge judge) {
    run_seeds(what, seeds, judge, [](std::uint64_t seed) { return shapes::make(shapes::family_of(seed), seed); });
  }
  // The same over the shapes `make` gives for each seed.
  template <class Judge, class Make>
  void run_seeds(const char* what, const std::vector<std::uint64_t>& seeds, Judge judge, Make make) {
    cut_ = refused_ = 0;
    const int cases = static_cast<int>(seeds.size());
    const std::uint64_t seed0 = seeds.empty() ? 0 : seeds.front();
    int failed = 0;
    for (const std::uint64_t seed : seeds) {
      const shapes::Shape s = make(seed);
      TearDown();
      SetUp();
      std::string chosen;
      const geocheck::Findings f = judge(seed, s, chosen);
      if (f.empty()) continue;
      ++failed;
      std::string o = describe(seed, s) + chosen;
      for (std::size_t q = 0; q < f.size() && q < 4; ++q) o += "\n  " + f[q];
      ADD_FAILURE() << o;
    }
    EXPECT_EQ(failed, 0) << "of " << cases << " cases from seed " << seed0;
    std::printf("generated %s jobs: %d cases from seed %llu, %d cut, %d refused, %d failed\n", what, cases,
                static_cast<unsigned long long>(seed0), cut_, refused_, failed);
  }
};

}  // namespace

TEST_F(GeneratedPathJobs, AutoPocketsCutThroughTheMenusKeepClearOnTheMachine) {
  run("pocket", 12, 1264000, [&](std::uint64_t seed, const shapes::Shape& s, std::string& what) {
    return pocket_case(seed, s, what);
  });
}

// Plates with islands one tool diameter from a wall or from each other, at steps that bring a line
// through a touch of the rings, a circle's tangent or seam, or a corner's end, at the chain gap the
// shipped settings give and at a tenth of it: pocketed through the menus and cut from the README's
// start, whole, as drawn and with the records shuffled.
TEST_F(GeneratedPathJobs, PlatesWithIslandsNearTheWallsAreCutWhole) {
  const int cases = testsupport::generated_cases(10, 2);
  const std::uint64_t seed0 = testsupport::generated_seed(4262000);
  std::vector<std::uint64_t> seeds;
  for (int k = 0; k < cases; ++k) seeds.push_back(seed0 + static_cast<std::uint64_t>(k));
  run_seeds(
      "pocket near walls", seeds,
      [&](std::uint64_t seed, const shapes::Shape& s, std::string& what) {
        CURMODE.CHAINGAP = seed % 2 == 0 ? 0.01f : 0.001f;
        what = ", step length " + std::to_string(s.step) + ", chain gap " + std::to_string(CURMODE.CHAINGAP);
        return pocket_cut(s);
      },
      [](std::uint64_t seed) { return shapes::near_walls(seed); });
}

// Plates once judged cut in part with the records shuffled, kept: the path laid and cut at the
// chain gap 0.01, with joints whose ends lie up to a few thousandths apart where a scan line
// passes a touch of the rings, was cut again in a new job at that job's own chain gap, a tenth of
// it, and the walk stopped at the first such joint. Plates whose path came to an arc across such
// a joint from a wall's line or a jump (9400252, 9400406, 9400484, 9400770): the arc was put out
// from where the tool stood, its ends on two circles up to the gap apart. A plate whose lowest
// line an island's ring touches at its middle (9420204): the pick there took the ring's arc, and
// the cut went round from it and ended on the lowest line, the path beyond it left. Plates where
// an island's ring touches a wall's line a hair beside a scan line (9400932, 9410696, 9420690,
// 9420788, 9420890, 9430408, 9430422, 9430832): the path came round the ring to the scan line and
// went on up the wall's line from its start there, up to 0.008 along the line from the ring; the
// chain cut started the line from where the tool stood, and the line so cut ran slant across the
// cusp into the ring's clearance by up to 0.004 beside the touch. The same touch the other way
// (9400576, 9400602): a wall's line arriving a hair beside the arc's start, left there since moved
// onto it the line would cross the ring, and the chain cut put the arc out from off its circle.
TEST_F(GeneratedPathJobs, PlatesNearTheWallsOnceFaulted) {
  run_seeds(
      "pocket near walls kept",
      {9400002, 9400080, 9400100, 9400106, 9400108, 9400120, 9400130, 9400164, 9400194, 9400252, 9400406, 9400484,
       9400770, 9420204, 9400932, 9410696, 9420690, 9420788, 9420890, 9430408, 9430422, 9430832,
       9400576, 9400602},
      [&](std::uint64_t, const shapes::Shape& s, std::string& what) {
        CURMODE.CHAINGAP = 0.01f;
        what = ", step length " + std::to_string(s.step);
        return pocket_cut(s);
      },
      [](std::uint64_t seed) { return shapes::near_walls(seed); });
}

TEST_F(GeneratedPathJobs, OffsetRingsCutOnTheMachineLieAtTheDistance) {
  run("offset", 16, 1265000, [&](std::uint64_t seed, const shapes::Shape& s, std::string& what) {
    return offset_case(seed, s, what);
  });
}

// Generated pockets once cut other than an operator cuts them, kept. A comb too fine for the tool
// but at its base (seed 8880105): the tops of the gaps between its teeth are level edges of the
// region, more of them one after the other than there are parallel lines, and the cut was started
// on them, in the middle of the path. An outline with an island whose side out of the lines' reach
// is cut as a run of its own (seed 7070079): that run's piece is a level line below them all. A
// stock of nine characters (seed 7070279): its field ended by itself on the ninth, and the Enter
// typed after it ended the picking of islands before the island was picked. A run of its own
// whose jump from the path's end lay along a piece of the path (seed 4040052): the two lay one
// over the other, and the cut stopped on them, waiting. A comb whose tool reaches only the corners
// at the tops of its gaps (seed 4040235): no line reaches them, each is cut round as a run of its
// own, and the path starts with the first; a level jump between two was once taken for a
// parallel line, the cut started there and the first corner was left. A fine comb with more
// entities than a run may link (seed 5150175): a run cut short stopped where a line not yet cut
// begins, the path jumped from there to the lines left on the right and came back to that point
// by a jump to cut the line; the chain cut, meeting the jump away and the line at that point, took
// the line and left the lines between uncut. An outline with islands whose last two runs of their
// own end on the first parallel line (seed 2220019): the jump between them started where the path
// starts and lay over that whole line, the pick on the line took the jump, and the cut started in
// the middle of the path. Pockets of one line with a level edge of the region stored among the
// lines, above it (seed 6868079) or as the path's start below it (seed 4400125), or closing a
// ring cut on its own (seed 3330189): the operator starts where the path starts. Paths where a run of
// their own starts, ends or turns at a point the zigzag passes and leaves by a jump (seeds
// 9191139, 1357274, 2468005, 8642415): the chain cut took the run's solid piece there instead of
// the jump, went on along the path the wrong way and stopped where every way on was cut. A path
// not starting on its lowest line that no closing jump was found for (seed 9900029): the cut
// from the lowest line took part of it and left 46 mm2.
TEST_F(GeneratedPathJobs, PocketsAreCutAsAnOperatorCutsThem) {
  run_seeds("pocket",
            {8880105, 7070079, 7070279, 4040052, 4040235, 5150175, 2220019, 6868079, 4400125, 3330189,
             9191139, 1357274, 2468005, 8642415, 9900029},
            [&](std::uint64_t seed, const shapes::Shape& s, std::string& what) {
              return pocket_case(seed, s, what);
            });
}

// Plates and shapes an operator draws, pocketed through the menus, cut from the README's start and
// judged on the machine. A line through the point where an island's ring touches the wall's (one
// tool diameter apart) once cut straight through the island; a plate with rounded corners at step
// 1.99, a convex quadrilateral in MANUAL mode and a plate with an island one tool diameter from
// its top wall were refused; a line touching a circle island at its seam lost its stretch beyond.
TEST_F(GeneratedPathJobs, PlatesAndShapesAsAnOperatorDrawsThem) {
  constexpr double kPi = 3.14159265358979323846;
  const std::vector<Eva> plate = shapes::plate(0, 0, 100, 60, 5);
  const auto round = [](double x, double y, double r, double seam = 0.0) {
    return std::vector<Eva>{shapes::circle(x, y, r, seam)};
  };
  struct Case {
    shapes::Shape s;
    bool manual;
  };
  std::vector<Case> cases = {
      {shapes::fixed("island one tool from the left wall", plate, {round(16, 30, 10)}, 6, 3), false},
      {shapes::fixed("two islands one tool apart", plate, {round(37, 30, 10), round(63, 30, 10)}, 6, 1.5f), false},
      {shapes::fixed("plate", plate, {}, 6, 1.99f), false},
      {shapes::fixed("island one tool from the top wall", plate, {round(50, 44, 10)}, 6, 2.5f), false},
      {shapes::fixed("island one tool from the top wall", plate, {round(50, 44, 10)}, 6, 4), false},
      {shapes::fixed("island one tool 8 from the top wall", plate, {round(50, 42, 10)}, 8, 4), false},
      {shapes::fixed("circle island with its seam on a tangent line", shapes::plate(0, 0, 60, 40, 0),
                     {round(30, 19, 4, 1.5 * kPi)}, 6, 4.5f),
       false},
      {shapes::fixed("quadrilateral",
                     {testsupport::line(22.2f, 14.7f, 46.2f, 20.67f), testsupport::line(46.2f, 20.67f, 40.4f, 35.8f),
                      testsupport::line(40.4f, 35.8f, 16.4f, 25.8f), testsupport::line(16.4f, 25.8f, 22.2f, 14.7f)},
                     {}, 0, 2),
       true},
  };
  int failed = 0;
  // With the chain gap the shipped settings give and with a tenth of it.
  for (const float gap : {0.01f, 0.001f})
    for (const Case& c : cases) {
      TearDown();
      SetUp();
      CURMODE.CHAINGAP = gap;
      const geocheck::Findings f = pocket_cut(c.s, c.manual);
      for (const std::string& m : f)
        ADD_FAILURE() << c.s.family << ", step " << c.s.step << ", chain gap " << gap << ": " << m;
      failed += f.empty() ? 0 : 1;
    }
  EXPECT_EQ(failed, 0);
}

// Offset seeds beyond the CI sample that once failed: 8880017, a whole circle offset outward,
// whose angles come back from the chain's plane a hair short of a turn (its ends meet as a
// short arc's do, and the ring was cut as a line of no length); 4471213, a rounded rectangle
// with sides a fiftieth long offset outward, its ring left with steps the chain cut stopped at;
// 7310282, an inch job whose ring has an arc a little over two units of the last digit long,
// written as an arc block with its ends two units apart.
TEST_F(GeneratedPathJobs, KeptOffsetCases) {
  run_seeds("offset", {8880017, 4471213, 7310282},
            [&](std::uint64_t seed, const shapes::Shape& s, std::string& what) {
              return offset_case(seed, s, what);
            });
}
