// Pockets and hatching of generated shapes (tests/geocheck/shapes.h), each judged on its own by
// the geometric check: no cut nearer a wall or island than the tool allows, nothing outside the
// boundary or inside an island, every part of the area the tool can reach swept, and a shape the
// tool cannot enter refused with a message, never passed over. A failure names its seed and
// family; DRAFTMILL_SEED and DRAFTMILL_CASES rerun it alone or run many more, DRAFTMILL_DUMP=<folder>
// writes each pocket case's walls, region and path there as text (one piece a line) to look at.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "core/display.h"
#include "core/picklist.h"
#include "core/store.h"
#include "toolpath/scanline.h"
#include "geo_fixture.h"
#include "machining/pocket_command.h"
#include "tests/geocheck/geocheck.h"
#include "tests/geocheck/shapes.h"
#include "tests/support/generated.h"

using namespace geotest;

namespace {

// The failures told whole (all are counted): a few in CI, every one in a long run that asks.
const int kTold = std::getenv("DRAFTMILL_TELL_ALL") ? 1000000 : 5;

// A jump lies over a cut line where the two run within a ten-thousandth of each other for more
// than a thousandth: a pick on the line may find the jump there.
constexpr double kAlong = 1.0E-3;
constexpr double kAcross = 1.0E-4;

std::vector<std::vector<geocheck::Seg>> island_segs(const shapes::Shape& s) {
  std::vector<std::vector<geocheck::Seg>> v;
  for (const auto& i : s.islands) v.push_back(geocheck::from_evas(i));
  return v;
}

// The area the tool centre may reach by Clipper: the outline inward and the islands outward by
// the distance.
double reachable_area(const shapes::Shape& s, double dist) {
  const geocheck::Ring o = geocheck::ring_of(geocheck::from_evas(s.outer), 0.01);
  std::vector<geocheck::Ring> isl;
  for (const auto& i : s.islands) isl.push_back(geocheck::ring_of(geocheck::from_evas(i), 0.01));
  return geocheck::clipper_area(geocheck::area_to_clear(o, isl, dist));
}

class GeneratedToolPath : public GeoTest {
 protected:
  // A fine step makes many lines: the store as the program has it.
  void SetUp() override {
    GeoTest::SetUp();
    ASSERT_TRUE(shapes::hold_records(8000));
  }
  void fresh() {
    ENTDAT.NUMENT = 0;
    SLCTPTR.NUMPTR = 0;
    int16_t none = 0;
    PICKLIST(PL_CLEAR, none, 0.0f, 0.0f);
  }
  std::vector<Eva> path_records() const {
    std::vector<Eva> v;
    for (const Eva& e : live_after(0))
      if (EV(e, 8) == pocket::LAYER_PATH) v.push_back(e);
    return v;
  }

  // With DRAFTMILL_DUMP=<folder>, the case's walls, region (AUTO) and path as text, one piece a
  // line, in <folder>/<seed>-<family>.txt.
  void dump(const shapes::Shape& s, const std::vector<Eva>& region) const {
    const char* d = std::getenv("DRAFTMILL_DUMP");
    if (d == nullptr) return;
    // The family in the name too: a sweep makes shapes of two families from one seed.
    std::string family = s.family;
    std::replace(family.begin(), family.end(), ' ', '_');
    FILE* fp = std::fopen((std::string(d) + "/" + std::to_string(s.seed) + "-" + family + ".txt").c_str(), "w");
    if (fp == nullptr) return;
    auto put = [&](const char* tag, const std::vector<Eva>& v) {
      for (const geocheck::Seg& g : geocheck::from_evas(v))
        std::fprintf(fp, "%s %d %d %g %g %g %g %g %g %g %g %g\n", tag, g.arc, g.dashed, g.x1, g.y1, g.x2,
                     g.y2, g.cx, g.cy, g.r, g.a0, g.a1);
    };
    put("wall", s.outer);
    for (const auto& i : s.islands) put("wall", i);
    put("region", region);
    put("path", path_records());
    std::fclose(fp);
  }

  // AUTO pocketing through its routines: the region the tool centre clears, then the lines over
  // it, broken and linked.
  geocheck::Findings auto_pocket(const shapes::Shape& s) {
    fresh();
    draw(s.drawn);
    std::vector<std::vector<Eva>> chains = {s.outer};
    chains.insert(chains.end(), s.islands.begin(), s.islands.end());
    const float off = s.tool / 2.0f + s.stock;
    const float step = shapes::auto_step(s);
    const std::vector<Eva> region = pocket::clear_region(chains, off);
    geocheck::Findings f;
    const double want = reachable_area(s, off);
    if (region.empty()) {
      // Refused: right only where the tool centre has (next to) nowhere to go.
      if (want > 1.0E-2) f.push_back("no region, though the tool can reach " + std::to_string(want));
      return f;
    }
    for (Eva e : region) {
      if (!ADDENT(e)) {
        f.push_back("the region does not fit the store");
        return f;
      }
      pick::append_ptr(ENTDAT.NUMENT);
    }
    SLCTPTR.CLOSYN = 'Y';
    feed("key enter");  // a refusal's message
    const bool made = pocket::cut_path(step);
    script::queue().clear();
    if (!made) {
      if (want > 1.0E-2) f.push_back("no path over a region of " + std::to_string(want));
      return f;
    }
    dump(s, region);
    // Between the lines a point is at most half a step from one; where the region ends between
    // two lines the path runs along its edge.
    return with_cuttable_path(geocheck::check_pocket(geocheck::from_evas(s.outer), island_segs(s),
                                                     geocheck::from_evas(path_records()), off, step + 0.05),
                             s.seed);
  }

  // After auto_pocket made a path: what it leaves of the area the tool can machine, against a
  // plain zigzag of the same step with its rings (within 0.05 mm2 and a thousandth of the area:
  // the two sample arcs differently). Judged in a run that asks (DRAFTMILL_ZIGZAG): the path
  // keeps of the rings only the pieces joining one line to the next, and leaves the scallops
  // along the walls between the other ends that a zigzag with its whole rings cuts.
  // DRAFTMILL_ZIGZAG_TELL prints both areas for every case.
  geocheck::Findings against_zigzag(const shapes::Shape& s) {
    geocheck::Findings f;
    if (!std::getenv("DRAFTMILL_ZIGZAG") && !std::getenv("DRAFTMILL_ZIGZAG_TELL")) return f;
    const std::vector<Eva> path = path_records();
    if (path.empty()) return f;
    geocheck::ZigzagMeasure m;
    const double off = s.tool / 2.0 + s.stock;
    f = geocheck::check_against_zigzag(geocheck::from_evas(s.outer), island_segs(s), geocheck::from_evas(path), off,
                                       s.tool / 2.0, shapes::auto_step(s), 0.0, &m);
    if (std::getenv("DRAFTMILL_ZIGZAG_TELL"))
      std::printf("zigzag %llu machinable %.3f path leaves %.4f zigzag leaves %.4f\n",
                  static_cast<unsigned long long>(s.seed), m.machinable, m.left_by_path, m.left_by_zigzag);
    if (m.left_by_path <= m.left_by_zigzag + 0.05 + 1.0E-3 * m.machinable || !std::getenv("DRAFTMILL_ZIGZAG")) f.clear();
    return f;
  }

  // The findings, and whether the chain cut can follow the path: two of its entities lying one
  // over the other (a jump along a piece of the path, say) are, the same way round, identical
  // entities to it, where it stops with its warning, and either way round two ways on from
  // their ends.
  geocheck::Findings with_cuttable_path(geocheck::Findings f, std::uint64_t seed) {
    std::vector<std::array<long long, 7>> keys;
    for (const geocheck::Seg& g : geocheck::from_evas(path_records())) {
      auto q = [](double v) { return std::llround(v * 1.0E4); };
      const geocheck::Pt a = geocheck::start(g), b = geocheck::finish(g);
      std::array<long long, 7> k{g.arc, q(a.x), q(a.y), q(b.x), q(b.y), q(g.cx), q(g.r)};
      if (std::make_pair(k[1], k[2]) > std::make_pair(k[3], k[4]))
        std::swap(k[1], k[3]), std::swap(k[2], k[4]);
      if (!g.arc) k[5] = k[6] = 0;
      keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end());
    const auto twin = std::adjacent_find(keys.begin(), keys.end());
    if (twin != keys.end())
      f.push_back("two entities of the path lie one over the other, from (" +
                  std::to_string((*twin)[1] / 1.0E4) + ", " + std::to_string((*twin)[2] / 1.0E4) + ")");
    for (const std::string& m : geocheck::check_jumps(geocheck::from_evas(path_records()), kAlong, kAcross))
      f.push_back(m);
    if (f.empty()) one_chain(f);
    if (f.empty()) walked_whole(f);
    if (f.empty()) walked_whole_shuffled(f, seed);
    return f;
  }

  // One chain: no point is shared by more than two pieces of the path, solid or dashed (ends
  // join as the chain cut joins them, within the gap in each coordinate), and no piece's ends
  // join each other. From any end the chain cut then has one way on, whatever the numbers.
  void one_chain(geocheck::Findings& f) const {
    const std::vector<geocheck::Seg> segs = geocheck::from_evas(path_records());
    std::vector<geocheck::Pt> ends;
    for (const geocheck::Seg& g : segs) {
      ends.push_back(geocheck::start(g));
      ends.push_back(geocheck::finish(g));
    }
    const double gap = CURMODE.CHAINGAP;
    std::vector<std::size_t> order(ends.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return ends[a].x < ends[b].x; });
    for (std::size_t i = 0; i < order.size(); ++i) {
      const geocheck::Pt p = ends[order[i]];
      int degree = 0;
      for (std::size_t j = i; j-- > 0 && p.x - ends[order[j]].x < gap;)
        if (std::fabs(ends[order[j]].y - p.y) < gap) ++degree;
      for (std::size_t j = i + 1; j < order.size() && ends[order[j]].x - p.x < gap; ++j)
        if (std::fabs(ends[order[j]].y - p.y) < gap) ++degree;
      bool own = false;
      for (std::size_t j = 0; j < order.size(); ++j) {
        const std::size_t q = order[j];
        if (q != order[i] && q / 2 == order[i] / 2 && std::fabs(ends[q].x - p.x) < gap &&
            std::fabs(ends[q].y - p.y) < gap)
          own = true;
      }
      if (degree >= 2 || (own && segs.size() > 1)) {
        f.push_back(std::to_string(degree + 1) + " ends of the path's pieces meet at (" + std::to_string(p.x) +
                    ", " + std::to_string(p.y) + ")");
        return;
      }
    }
  }

  // The same path with its records in another order (every field kept, the start piece the same
  // piece): the chain cut from the start takes every piece as before.
  void walked_whole_shuffled(geocheck::Findings& f, std::uint64_t seed) {
    std::vector<int16_t> nums;
    for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n)
      if (EV(rec(n), 8) == pocket::LAYER_PATH && type_code(rec(n)) > 0.0f) nums.push_back(n);
    const int16_t start = path_start();
    std::vector<std::size_t> at(nums.size());
    for (std::size_t i = 0; i < at.size(); ++i) at[i] = i;
    std::mt19937_64 rng(seed * 7919u + 17u);
    for (std::size_t i = at.size(); i > 1; --i) std::swap(at[i - 1], at[rng() % i]);
    std::vector<Eva> recs;
    for (const int16_t n : nums) recs.push_back(rec(n));
    int16_t moved_start = 0;
    for (std::size_t i = 0; i < nums.size(); ++i) {
      SETENT(nums[i], recs[at[i]]);
      if (nums[at[i]] == start) moved_start = nums[i];
    }
    geocheck::Findings g;
    walked_from(moved_start, g);
    for (const std::string& m : g) f.push_back("records shuffled (seed " + std::to_string(seed) + "): " + m);
  }

  // The chain cut started where the path starts, as the operator starts it with 5.AUTO, must take
  // every piece of it: its walk is CHAINNXT's, pass after pass, each piece marked as the cut marks
  // it. The path starts where one more of its pieces leaves than arrives (each is stored turned
  // along it); on a path that closes, at its lowest solid piece.
  void walked_whole(geocheck::Findings& f) { walked_from(path_start(), f); }

  // The live pieces of the path with their record numbers.
  void path_pieces(std::vector<int16_t>& nums, std::vector<geocheck::Seg>& segs) {
    for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n) {
      const Eva e = rec(n);
      geocheck::Seg g;
      if (type_code(e) <= 0.0f || EV(e, 8) != pocket::LAYER_PATH || !geocheck::from_eva(e, g)) continue;
      nums.push_back(n);
      segs.push_back(g);
    }
  }

  // The record the operator starts the cut on, where the README says the path starts: the
  // leftmost stretch of the lowest line (the lowest level solid line of the path, the leftmost of
  // those at its height); with no level line, its lowest solid piece (such a path is closed).
  int16_t path_start() {
    std::vector<int16_t> nums;
    std::vector<geocheck::Seg> segs;
    path_pieces(nums, segs);
    std::size_t best = segs.size();
    auto left = [](const geocheck::Seg& g) { return std::min(g.x1, g.x2); };
    for (std::size_t i = 0; i < segs.size(); ++i) {
      const geocheck::Seg& g = segs[i];
      if (g.arc || g.dashed || std::fabs(g.y1 - g.y2) > 1e-6) continue;
      if (best == segs.size() || g.y1 < segs[best].y1 - 1e-4 ||
          (std::fabs(g.y1 - segs[best].y1) <= 1e-4 && left(g) < left(segs[best])))
        best = i;
    }
    auto low = [](const geocheck::Seg& g) { return g.arc ? g.cy - g.r : std::min(g.y1, g.y2); };
    for (std::size_t i = 0; i < segs.size() && best == segs.size(); ++i)
      if (!segs[i].dashed && (best == segs.size() || low(segs[i]) < low(segs[best]))) best = i;
    return best < segs.size() ? nums[best] : 0;
  }

  // The chain cut from record `first` takes every solid piece of the path.
  void walked_from(int16_t first, geocheck::Findings& f) {
    if (first == 0) return;
    std::vector<int16_t> nums;
    std::vector<geocheck::Seg> segs;
    path_pieces(nums, segs);
    std::vector<bool> taken(static_cast<std::size_t>(ENTDAT.NUMENT) + 1, false);
    for (const int16_t n : chain_cut_order(first)) taken[static_cast<std::size_t>(n)] = true;
    for (std::size_t i = 0; i < nums.size(); ++i)
      if (!taken[static_cast<std::size_t>(nums[i])] && !segs[i].dashed) {
        const geocheck::Pt p = geocheck::start(segs[i]);
        f.push_back("the chain cut from the path's start leaves record " + std::to_string(nums[i]) + " at (" +
                    std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
        return;
      }
  }

  // MANUAL pocketing: the drawn pieces, in the order the drawing holds them, are the boundary.
  geocheck::Findings manual_pocket(const shapes::Shape& s) {
    fresh();
    draw(s.drawn);
    for (int n = 1; n <= ENTDAT.NUMENT; ++n) pick::append_ptr(static_cast<int16_t>(n));
    SLCTPTR.CLOSYN = 'Y';
    geocheck::Findings f;
    feed("key enter");  // a refusal's message
    const bool made = pocket::cut_path(s.dist);
    script::queue().clear();
    if (!made) {
      f.push_back("no path");
      return f;
    }
    dump(s, {});
    return with_cuttable_path(geocheck::check_pocket(geocheck::from_evas(s.outer), island_segs(s),
                                                     geocheck::from_evas(path_records()), 0.0,
                                                     s.dist + 0.05),
                             s.seed);
  }

  geocheck::Findings hatched(const shapes::Shape& s) {
    const std::vector<hatch::Seg> v = hatch::lines(s.drawn, s.dist, s.angle, 100000);
    std::vector<geocheck::Seg> segs;
    for (const hatch::Seg& h : v) segs.push_back(geocheck::line(h.x1, h.y1, h.x2, h.y2));
    // No lines at all is right for a shape no scan line crosses: the check measures every one.
    return geocheck::check_hatch(geocheck::from_evas(s.drawn), segs, s.dist, s.angle);
  }

  // The parallel lines alone over a boundary, judged line by line: a line that loses a crossing
  // shows here even where the path's runs along the boundary make up for it.
  geocheck::Findings scanned(const std::vector<Eva>& boundary, float dist) {
    pocket::Area a{};
    if (boundary.empty() || !hatch::extents(boundary, a.xmin, a.ymin, a.xmax, a.ymax)) return {};
    const pocket::Scan scan = pocket::scan_lines(boundary, dist, a, 100000);
    if (scan.refusal != pocket::Refusal::none) return {"a line crosses the boundary too often"};
    std::vector<geocheck::Seg> segs;
    for (const pocket::ScanLine& l : scan.lines)
      segs.push_back(geocheck::line(line_x1(l.line), line_y1(l.line), line_x2(l.line), line_y2(l.line)));
    // A corner or edge within a thousandth of a line is on it.
    return geocheck::check_scan(geocheck::from_evas(boundary), segs, dist, 1.0E-3);
  }
  geocheck::Findings auto_scanned(const shapes::Shape& s) {
    std::vector<std::vector<Eva>> chains = {s.outer};
    chains.insert(chains.end(), s.islands.begin(), s.islands.end());
    return scanned(pocket::clear_region(chains, s.tool / 2.0f + s.stock), shapes::auto_step(s));
  }

  // A generated case kept by its seed, pocketed AUTO or MANUAL.
  struct Kept {
    bool manual;
    std::uint64_t seed;
  };
  // Kept generated cases, each judged as in the generated runs.
  void expect_clean(std::initializer_list<Kept> kept) {
    for (const Kept c : kept) {
      const shapes::Shape s = shapes::make(shapes::family_of(c.seed), c.seed);
      for (const std::string& m : c.manual ? manual_pocket(s) : auto_pocket(s))
        ADD_FAILURE() << (c.manual ? "MANUAL" : "AUTO") << " pocket, seed " << c.seed << " (" << s.family
                      << "): " << m;
    }
    script::queue().clear();
  }

  template <class Judge>
  void run(const char* what, std::uint64_t fixed_seed, int release, int sanitized, Judge judge) {
    run(what, fixed_seed, release, sanitized, judge,
        [](std::uint64_t seed) { return shapes::make(shapes::family_of(seed), seed); });
  }
  // The same over the shapes `make` gives for each seed.
  template <class Judge, class Make>
  void run(const char* what, std::uint64_t fixed_seed, int release, int sanitized, Judge judge, Make make) {
    const int cases = testsupport::generated_cases(release, sanitized);
    const std::uint64_t seed0 = testsupport::generated_seed(fixed_seed);
    int failed = 0;
    for (int k = 0; k < cases; ++k) {
      const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
      const shapes::Shape s = make(seed);
      const geocheck::Findings f = judge(s);
      if (f.empty()) continue;
      if (++failed > kTold) continue;
      std::ostringstream o;
      o << what << ": seed " << seed << " (" << s.family << ", tool " << s.tool << ", step " << s.step_pct
        << " %, step length " << s.step << ", chain gap " << CURMODE.CHAINGAP << ", stock " << s.stock << ", distance " << s.dist << ", angle " << s.angle << ", "
        << s.islands.size() << " islands)";
      for (std::size_t q = 0; q < f.size() && q < 4; ++q) o << "\n  " << f[q];
      ADD_FAILURE() << o.str();
    }
    EXPECT_EQ(failed, 0) << "of " << cases << " cases from seed " << seed0;
    script::queue().clear();
  }
};

TEST_F(GeneratedToolPath, AutoPocketsKeepClearAndSweepTheArea) {
  run("AUTO pocket", 1260000, 300, 10, [&](const shapes::Shape& s) { return auto_pocket(s); });
}

TEST_F(GeneratedToolPath, ManualPocketsStayInsideAndSweepTheArea) {
  run("MANUAL pocket", 1261000, 300, 10, [&](const shapes::Shape& s) { return manual_pocket(s); });
}

TEST_F(GeneratedToolPath, PocketScanLinesCoverTheRegionLineByLine) {
  run("AUTO pocket lines", 1262000, 300, 10, [&](const shapes::Shape& s) { return auto_scanned(s); });
  run("MANUAL pocket lines", 1263000, 300, 10,
      [&](const shapes::Shape& s) { return scanned(s.drawn, s.dist); });
}

// A generated shape with a step that brings a line through a vertex of its region: the height of
// the vertex the seed takes above the region's bottom, divided by a whole number.
shapes::Shape at_a_vertex(std::uint64_t seed) {
  shapes::Shape s = shapes::make(shapes::family_of(seed), seed);
  std::vector<std::vector<Eva>> chains = {s.outer};
  chains.insert(chains.end(), s.islands.begin(), s.islands.end());
  const std::vector<Eva> region = pocket::clear_region(chains, s.tool / 2.0f + s.stock);
  pocket::Area a{};
  if (region.empty() || !hatch::extents(region, a.xmin, a.ymin, a.xmax, a.ymax)) return s;
  // A vertex of the region taken by the seed, and the whole number of steps up to it.
  const Eva& e = region[seed % region.size()];
  float sx, sy, sz, fx, fy, fz;
  ENTEND(e, sx, sy, sz, fx, fy, fz);
  const double rise = (seed / 7 % 2 == 0 ? sy : fy) - a.ymin;
  for (double n = std::ceil(rise / s.tool); rise > 0.0 && n < std::ceil(rise / s.tool) + 4.0; ++n)
    if (rise / n >= 0.2 * s.tool && rise / n <= s.tool) {
      s.step = static_cast<float>(rise / n);
      break;
    }
  return s;
}

// The step and tool swept across the values where a line meets a touch of two rings, a circle's
// tangent or seam, a corner's end (plates with islands one tool diameter from a wall or from each
// other), or a vertex of the region of a generated shape (steps the height of a vertex above the
// region's bottom divided by a whole number), at the chain gap the shipped settings give and at a
// tenth of it. A refusal is a fault unless the tool reaches nothing; each path is judged as the
// generated pockets are, its lines line by line.
TEST_F(GeneratedToolPath, AutoPocketsAtStepsThroughVerticesAndTouches) {
  const auto judge = [&](const shapes::Shape& s) {
    CURMODE.CHAINGAP = s.seed % 2 == 0 ? 0.01f : 0.001f;
    feed("key enter");  // a refusal's message
    geocheck::Findings f = auto_pocket(s);
    if (f.empty())
      for (const std::string& m : against_zigzag(s)) f.push_back(m);
    for (const std::string& m : auto_scanned(s)) f.push_back("lines: " + m);
    script::queue().clear();
    return f;
  };
  run("AUTO pocket near walls", 4260000, 120, 6, judge, [](std::uint64_t seed) { return shapes::near_walls(seed); });
  run("AUTO pocket at a vertex", 4261000, 120, 6, judge, at_a_vertex);
}

// Swept cases that once failed, kept: a level stretch 0.004 long between a wall's ring and an
// island's left out of the path, the wall's line then reaching over it across the island's
// clearance (near walls 9100746); a sliver left out whose neighbours then lay 0.014 apart (at a
// vertex 9300120). A line 1.3e-4 above the foot of an arc of the region whose end lay 4e-5 below
// it (at a vertex 9702009): the arc's circle was taken as touching the line there, its crossing
// back up counted as the end's own, and the line ran on through the island's clearance. Two
// islands' rings touching on a line, one of them a circle with its seam there (near walls
// 9700266): the other's tangent touch was counted as a crossing and the line lost its stretch
// beyond. Jumps 0.008 along a cut where an island's ring touches a wall's line: the arc arriving
// at the touch, cut back along the line it is tangent to, the jump leaving its new end down the
// line (near walls 9700113); two rings touching a wall's line from either side, the jump between
// their cut-back arcs along that line, which passes the touch without ending there (near walls
// 9700903). A slot's region a tool's width and a hair wide (0.19 mm2), its tip two slivers of
// arc 0.008 long (at a vertex 9700114): the first left out, the pieces either side of the second
// lay 0.0105 apart, it stayed, its ends joining, and the pocket was refused. A star's tip and a
// split shape's corner whose region ends in a triangle of sides 0.012, two of its corners 0.003
// apart (at a vertex 9910720, 9702796): the path went round it and back, three ends met within
// the gap and the pocket was refused. An island's ring touching a line 0.15 from its seam, the
// seam 0.0009 above the line (near walls 9930859): the way from the seam toward the touch, judged
// a little way in, lay on the line, that end was taken as going nowhere and the line lost its
// stretch beyond. Two stretches of the region's top line ending 0.0083 apart where an island's
// ring touches it, the ring's arc ending 0.004 from the one and 0.012 from the other (near walls
// 9940962): the path came back to the far end, within the gap of the start it had left from but
// not of the end it had arrived at, was taken as at a new point, and the pocket was refused.
TEST_F(GeneratedToolPath, SweptPocketsOnceFaulted) {
  for (const auto& [seed, make] : {std::pair{9100746ull, &shapes::near_walls}, std::pair{9300120ull, &at_a_vertex},
                                   std::pair{9702009ull, &at_a_vertex}, std::pair{9700266ull, &shapes::near_walls},
                                   std::pair{9700113ull, &shapes::near_walls}, std::pair{9700903ull, &shapes::near_walls},
                                   std::pair{9700114ull, &at_a_vertex}, std::pair{9910720ull, &at_a_vertex},
                                   std::pair{9702796ull, &at_a_vertex}, std::pair{9930859ull, &shapes::near_walls},
                                   std::pair{9940962ull, &shapes::near_walls}}) {
    const shapes::Shape s = make(seed);
    CURMODE.CHAINGAP = seed % 2 == 0 ? 0.01f : 0.001f;
    geocheck::Findings f = auto_pocket(s);
    for (const std::string& m : auto_scanned(s)) f.push_back("lines: " + m);
    for (const std::string& m : f) ADD_FAILURE() << "seed " << seed << " (" << s.family << "): " << m;
    script::queue().clear();
  }
}

TEST_F(GeneratedToolPath, HatchLinesFillTheRegion) {
  run("hatch", 1470000, 300, 10, [&](const shapes::Shape& s) { return hatched(s); });
}

// Generated cases that once cut into the part, kept. Stars whose point lies just below a scan
// line, so that line crosses both its edges a hair apart, one crossing near enough the vertex to
// count as its end and the other not: the line lost a crossing and ran across the star's notch.
// Two arcs of a region meeting a hair off a scan line (seed 20266002), the crossing of one just
// inside its span and of the other just outside: the line lost a crossing and ran along the
// inside of a bump of the wall. The lowest line touching an arc's foot and, a hair below it, a
// corner, the wall rising between them (seed 31314612): the touch of the arc was taken as a
// crossing and the line ran outside the wall from it to the corner.
TEST_F(GeneratedToolPath, ScanLineNearAVertexKeepsBothCrossings) {
  expect_clean({{false, 20262740}, {true, 20266000}, {false, 20266002}, {true, 31314612}});
}

// Generated cases that once cut into the part, kept (arcs). AUTO: a piece of the region's
// boundary a few hundred-thousandths of a radian long, stored as an arc, was read back as the
// whole circle, and the lines ran across it out to the walls (seeds 77770312, 77773112). MANUAL:
// a scan line passing 0.0024 above the vertex of two large arcs also took the lower arc's
// circle, which it crosses just past that arc's end: the line lost its parity, cut a hair
// outside the wall and left the stretch beyond bare (seed 77770032). AUTO: a side running into an
// arc (or an arc into a short side) with a turn of some ten-thousandths of a radian inward, their
// stored ends a millionth apart; moved in, the two passed a hair by each other instead of
// crossing, their ends joined nothing and the ring was taken away piece by piece: no region,
// though the tool reaches (seeds 90912492, 47474199). AUTO: a corner of the inward ring lying a
// hair within an island's reach made a sliver of three pieces; the run round it held a jump
// along one of them (seed 77771199).
TEST_F(GeneratedToolPath, ShortRegionArcsAndCirclesPastAnArcsEndAreNoBoundary) {
  expect_clean({{false, 77770312},
                {false, 77773112},
                {true, 77770032},
                {false, 90912492},
                {false, 47474199},
                {false, 77771199}});
}

// Generated pockets whose path the chain cut, started where the path starts, once left short:
// where a run of its own starts, ends or turns at a point the zigzag passes and leaves by a jump,
// the cut took the run's solid piece instead of the jump, went on the wrong way and stopped where
// every way on was cut (AUTO 1260363, 1260539, 1262405; MANUAL 1260654, 1261775). A path not
// starting on its lowest line whose closing jump, straight or by one point beside, lay along a
// line or met an end every way (AUTO 9900029): left open, the cut from the lowest line took part.
TEST_F(GeneratedToolPath, TheChainCutFromThePathsStartTakesEveryPiece) {
  expect_clean({{false, 1260363}, {false, 1260539}, {false, 1262405}, {true, 1260654}, {true, 1261775},
                {false, 9900029}});
}

// Generated pockets of the one-chain path that once failed, kept. A path stepping aside where it
// came back to a point between two pieces in line with a scan line going on from it (MANUAL
// 7476642): the short jump joining them lay along the scan line, and now goes by a point beside
// it. A path whose first line starts a hair (1.3e-3) from where two boundary pieces meet (AUTO
// 7476390): cut with its records shuffled, the judge once took that point for the path's start.
TEST_F(GeneratedToolPath, OneChainPathsOnceFaulted) {
  expect_clean({{true, 7476642}, {false, 7476390}});
}

// A plate with rounded corners and a round island exactly one tool diameter from the top and
// bottom walls: the wall's ring touches the island's at (50, 37) and (50, 23), and the region
// pinches there. Both sides of each pinch keep their path: once the path passed the pinch by a
// jump and left the ring from (35, 37) to (50, 37), the corner about (35, 25) and the wall
// beside it uncut. Judged as the generated pockets are, records shuffled too.
TEST_F(GeneratedToolPath, APinchedRingKeepsThePathOnBothSides) {
  constexpr float Q = 1.5707963f;
  shapes::Shape s;
  s.family = "plate";
  s.seed = 32;
  s.outer = {line(35, 20, 65, 20), arc(65, 25, 5, -Q, 0), line(70, 25, 70, 35), arc(65, 35, 5, 0, Q),
             line(65, 40, 35, 40), arc(35, 35, 5, Q, 2 * Q),  line(30, 35, 30, 25), arc(35, 25, 5, 2 * Q, 3 * Q)};
  s.islands = {{arc(50, 30, 4, 0, 4 * Q)}};
  s.drawn = s.outer;
  s.drawn.push_back(s.islands[0][0]);
  s.tool = 6.0f;
  s.step_pct = 50.0f;  // a step of 3
  s.stock = 0.0f;
  for (const std::string& m : auto_pocket(s)) ADD_FAILURE() << m;
  // The ring along the top wall left of the pinch is cut (within the step aside at the point the
  // path comes back to).
  std::vector<geocheck::Seg> cuts;
  for (const geocheck::Seg& g : geocheck::from_evas(path_records()))
    if (!g.dashed) cuts.push_back(g);
  std::vector<geocheck::Pt> want;
  for (double x = 35.0; x <= 65.0; x += 0.5) want.push_back({x, 37.0});
  for (const geocheck::Pt& p : want)
    EXPECT_LT(geocheck::distance(cuts, p), 0.02) << "no cut at (" << p.x << ", " << p.y << ")";
  script::queue().clear();
}

// Generated combs that once failed, kept. A tooth a hair narrower than the tool (seed 64640145):
// the offsets of its sides passed each other by less than the tolerance of the distance, the
// region kept them as a spike of no width up the tooth, and a scan line just below its foot took
// a stretch outside the region. Fine teeth cut by a fine tool (seed 64640665) make some 2 000
// records: the path must be judged in a store that holds them all.
TEST_F(GeneratedToolPath, CombsOfTeethNearTheToolsWidth) {
  expect_clean({{false, 64640145}, {false, 64640665}});
}

// Generated pockets whose path once held a jump lying along a piece of it, kept: the chain cut
// reads the two as identical entities and stops there, the pocket half cut. A side out of the
// lines' reach cut as a run of its own from its far end, the path standing at its near one (seed
// 4040052). A jump from the path's end to a run's start along a side that a later run of its own
// cuts (seeds 1260350, 31313131). A run both of whose ends lie along a piece from where the path
// stood, though another run started there and would have taken the path elsewhere (seeds 1260074,
// 1262704). A ring round a star of arcs cut from its first piece's start, the far end of the one
// line, where the path stood at the line's other end, a joint of the same ring (seed 90914880). A
// region piece 0.0002 long, its ends meeting, cut round as a ring no line reaches, by a jump along
// the line beside it (seed 90911241).
TEST_F(GeneratedToolPath, ARunOfItsOwnStartsFromItsOtherEndWhereItsJumpWouldLieAlongThePath) {
  expect_clean({{false, 4040052},
                {false, 1260350},
                {true, 31313131},
                {true, 1260074},
                {true, 1262704},
                {false, 90914880},
                {false, 90911241}});
}

// Generated pockets whose linking once jumped to the next line along a piece, kept. The path stood
// at the far end of the line found next (the linking's limit of entities reached on it, so each
// line is a run of its own), and the jump ran back along the line before it was cut (seeds
// 1264535, 31314365, 61624915). A side of the boundary joined the path's end to the next line's
// start, and the jump lay along it; that side was then cut as a run of its own (seeds 1264805,
// 61620325).
TEST_F(GeneratedToolPath, TheNextLineIsReachedWithoutAJumpAlongAPiece) {
  expect_clean({{true, 1264535}, {false, 31314365}, {false, 61624915}, {true, 1264805}, {false, 61620325}});
}

// Generated pockets whose path once held a jump lying over part of a cut line, kept: a pick on
// the line may take the jump, and over the first line the chain cut then starts in the middle of
// the path and leaves stock. The run ended at the top of a straight wall and the jump to the next
// line's start ran down the wall over the pieces just cut (seed 1260176: the line is reached from
// its other end). The run ended at an apex whose two walls lead straight to the two ends of the
// last line (seed 1260008), and the path stood at the first line's start with a run of its own
// beginning further along the same line (seed 1260024): every way to the line lies over a cut,
// and the jump goes by a point beside it. A jump down a wall over a side that a run of its own cut
// afterwards (seed 1260079), and jumps along a scan line between the teeth of combs, over its
// stretches cut before (seeds 1261055, 1264535).
TEST_F(GeneratedToolPath, NoJumpLiesOverPartOfACutLine) {
  expect_clean({{false, 1260176},
                {false, 1260008},
                {false, 1260024},
                {false, 1260079},
                {true, 1261055},
                {true, 1264535}});
}

// Generated hatches that once left whole scan lines bare (slots and shapes of one or two pieces
// whose arcs a scan line nearly touches): the crossings with those arcs came off the line. And a
// slot whose cap meets its outer arc 0.0017 off a line (seed 77774704): the outer arc's circle,
// crossed just past that arc's end, was taken as a second crossing there. A tilted comb whose
// tooth tip lay 4e-5 beside a scan line (seed 88881535), and an outline with islands (seed
// 88881999): of the two sides at the tip the shallow one took the crossing and the steep one not;
// the same with two arcs meeting 9e-5 beside a scan line (seed 6263242).
TEST_F(GeneratedToolPath, HatchLinesNearlyTouchingArcsAreDrawn) {
  for (const std::uint64_t seed : {20261594u, 20262134u, 20262277u, 20262554u, 20263393u, 20264952u,
                                   77774704u, 88881535u, 88881999u, 6263242u}) {
    const shapes::Shape s = shapes::make(shapes::family_of(seed), seed);
    for (const std::string& m : hatched(s))
      ADD_FAILURE() << "hatch, seed " << seed << " (" << s.family << "): " << m;
  }
}

}  // namespace

namespace {
// Plates an operator draws, whose parallel lines pass exactly through the points where the rings
// of an island and a wall, or of two islands, touch (islands one tool diameter from a wall or from
// each other), or touch an island's ring at the seam of its circle. Once a line through a touch
// point ran straight through the island (two crossings there taken as one), a pocket pinched at
// the top wall was refused (an arc of the island's ring arriving at the touch point along the
// wall's line, the line leaving back the way it came: no step aside fitted), and a line touching
// a circle at its seam lost its stretch beyond the touch. Each judged as the generated pockets
// are, and its parallel lines line by line.
TEST_F(GeneratedToolPath, PlatesWithRingsTouchingOnTheLines) {
  constexpr double kPi = 3.14159265358979323846;
  const std::vector<Eva> plate = shapes::plate(0, 0, 100, 60, 5);
  const auto round = [](double x, double y, double r, double seam = 0.0) {
    return std::vector<Eva>{shapes::circle(x, y, r, seam)};
  };
  std::vector<shapes::Shape> cases;
  cases.push_back(shapes::fixed("island one tool from the left wall", plate, {round(16, 30, 10)}, 6, 3));
  for (const float step : {1.0f, 1.5f, 1.8f, 2.7f, 3.0f})
    cases.push_back(shapes::fixed("two islands one tool apart", plate, {round(37, 30, 10), round(63, 30, 10)}, 6, step));
  for (const float step : {2.5f, 3.0f, 4.0f})
    cases.push_back(shapes::fixed("island one tool from the top wall", plate, {round(50, 44, 10)}, 6, step));
  cases.push_back(shapes::fixed("island one tool 8 from the top wall", plate, {round(50, 42, 10)}, 8, 4));
  for (const double seam : {0.0, kPi / 2.0, kPi, 1.5 * kPi})
    cases.push_back(shapes::fixed("circle with its seam on a tangent line", shapes::plate(0, 0, 60, 40, 0),
                                  {round(30, 19, 4, seam)}, 6, 4.5f));
  std::vector<std::vector<Eva>> grid;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 3; ++j) grid.push_back(round(15 + 17.5 * i, 19 + 13.5 * j, 4, 1.5 * kPi));
  cases.push_back(shapes::fixed("grid of circles with their seams on tangent lines", plate, grid, 6, 4.5f));
  for (const shapes::Shape& s : cases) {
    feed("key enter");  // a refusal's message
    geocheck::Findings f = auto_pocket(s);
    for (const std::string& m : auto_scanned(s)) f.push_back("lines: " + m);
    for (const std::string& m : f) ADD_FAILURE() << s.family << ", step " << s.step << ": " << m;
    script::queue().clear();
  }
}
}  // namespace
