// Offset rings of generated outlines (tests/unit/millgeo/offset_shapes.h), drawn as a drawing holds
// them, walked into a chain as the selection walks it and offset by the command, each ring judged
// on its own: closed, every point at the distance from the outline (measured exactly to its lines
// and arcs) and on the side asked for, the rings enclosing the area of the true offset (Clipper's,
// of the outline made a polygon), and a refusal only where nothing of the shape is left.
//
// A failure names its seed and family: DRAFTMILL_SEED=<seed> DRAFTMILL_CASES=1 runs it alone.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <clipper.hpp>

#include "core/chain.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/picklist.h"
#include "drafting/offset.h"
#include "geo_fixture.h"
#include "offset_judge.h"
#include "offset_shapes.h"
#include "tests/geocheck/geocheck.h"
#include "tests/support/generated.h"

using namespace geotest;

namespace {

class GeneratedOffset : public GeoTest {
 protected:
  void run(bool refusals, std::uint64_t seed);
  // The cases of the seeds given, judged as run() judges them.
  void run_seeds(bool refusals, const std::vector<std::uint64_t>& seeds);
  // The chain from record 1, travelled its stored way, as the selection's walk follows it.
  // False when it does not close over every record.
  static bool walk(std::size_t pieces) {
    SLCTPTR.NUMPTR = 0;
    SLCTPTR.CLOSYN = 'N';
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    pick::append_ptr(1);
    Eva e = rec(1);
    SETPATR(4, SLCTPTR.NUMPTR, static_cast<int16_t>(direction(e)));
    PICKLIST(PL_ADD, 1, 0.0f, 0.0f);
    float sx, sy, sz, px, py, pz;
    ENTEND(e, sx, sy, sz, px, py, pz);
    if (std::hypot(static_cast<double>(px) - sx, static_cast<double>(py) - sy) < CURMODE.CHAINGAP) {
      SLCTPTR.CLOSYN = 'Y';
    } else {
      int16_t result = 0;
      CHAINFND(CURMODE.CHAINGAP, 0, 0, sx, sy, sz, px, py, pz, 1, result);
    }
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    return SLCTPTR.CLOSYN == 'Y' && static_cast<std::size_t>(SLCTPTR.NUMPTR) == pieces;
  }
  static std::vector<Eva> walked() {
    std::vector<Eva> v;
    for (int16_t k = 0; k < SLCTPTR.NUMPTR; ++k) {
      Eva e = rec(SLCTPTR.IPTRS[static_cast<std::size_t>(k)]);
      pick_mark(e) = 0.0f;
      v.push_back(e);
    }
    return v;
  }
};

void dump(const char* what, const geocheck::Seg& g) {
  if (g.arc)
    std::fprintf(stderr, "%s arc c %.6f %.6f r %.6f from %.6f to %.6f\n", what, g.cx, g.cy, g.r, g.a0, g.a1);
  else
    std::fprintf(stderr, "%s line %.6f %.6f to %.6f %.6f\n", what, g.x1, g.y1, g.x2, g.y2);
}

std::string describe(std::uint64_t seed, const offshapes::Shape& s, double d, bool outward) {
  std::ostringstream o;
  o << "seed " << seed << ", " << offshapes::name_of(s.family) << ", " << s.contour.size() << " pieces, "
    << (outward ? "outward " : "inward ") << d;
  return o.str();
}

double length_of(const std::vector<geocheck::Seg>& v) {
  double l = 0.0;
  for (const geocheck::Seg& s : v)
    l += s.arc ? std::fabs(s.a1 - s.a0) * s.r : std::hypot(s.x2 - s.x1, s.y2 - s.y1);
  return l;
}

// A chain as a polygon: lines by their ends, arcs by chords that stray no more than `sag` from
// them (sampling lines too only makes the polygon offsetting slow).
geocheck::Ring polygon_of(const std::vector<geocheck::Seg>& chain, double sag) {
  geocheck::Ring r;
  for (const geocheck::Seg& s : chain) {
    if (!s.arc) {
      r.push_back(geocheck::start(s));
      continue;
    }
    const double step = 2.0 * std::acos(std::max(0.0, 1.0 - sag / std::max(s.r, sag)));
    const int n = std::max(1, static_cast<int>(std::ceil(std::fabs(s.a1 - s.a0) / std::max(step, 1.0E-3))));
    for (int k = 0; k < n; ++k) {
      const double a = s.a0 + (s.a1 - s.a0) * k / n;
      r.push_back({s.cx + s.r * std::cos(a), s.cy + s.r * std::sin(a)});
    }
  }
  return r;
}

// The area enclosed by closed polygons, holes (a ring inside another) taken out, whichever way
// each winds.
double even_odd_area(const std::vector<geocheck::Ring>& rings) {
  constexpr double scale = 1.0E6;
  ClipperLib::Paths in;
  for (const geocheck::Ring& r : rings) {
    ClipperLib::Path p;
    for (const geocheck::Pt& q : r)
      p.push_back({static_cast<ClipperLib::cInt>(std::llround(q.x * scale)),
                   static_cast<ClipperLib::cInt>(std::llround(q.y * scale))});
    in.push_back(p);
  }
  ClipperLib::Clipper c;
  c.AddPaths(in, ClipperLib::ptSubject, true);
  ClipperLib::Paths out;
  c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
  double a = 0.0;
  for (const ClipperLib::Path& p : out) a += ClipperLib::Area(p);
  return a / (scale * scale);
}

// What is wrong with the offset of one generated shape; empty when nothing is.
geocheck::Findings judge(const std::vector<geocheck::Seg>& contour, int16_t status,
                         const std::vector<Eva>& made, double d, bool outward) {
  geocheck::Findings f;
  // Polygons fine enough that their areas lie well inside the tolerance, and no finer.
  constexpr double sag = 5.0E-4;
  geocheck::Ring poly = polygon_of(contour, sag);
  if (geocheck::signed_area(poly) < 0.0) std::reverse(poly.begin(), poly.end());
  const double want = geocheck::clipper_area(geocheck::clipper_offset({poly}, outward ? d : -d));
  if (status == 2) {
    // Refused: right only when nothing, or no more than a speck, of the true offset is left.
    if (want > 1.0E-2)
      f.push_back("refused as too large, but the true offset encloses " + std::to_string(want));
    return f;
  }
  if (status != 0) {
    f.push_back("the command ended with " + std::to_string(status));
    return f;
  }
  const std::vector<geocheck::Seg> pieces = geocheck::from_evas(made);
  if (pieces.empty()) f.push_back("no offset pieces, and no refusal");
  // Every point of every piece at the distance from the outline, on the side asked for.
  const std::vector<geocheck::Ring> outline{poly};
  for (const geocheck::Seg& s : pieces) {
    const double len = length_of({s});
    for (const geocheck::Pt& p : geocheck::sample(s, std::max(0.05, len / 200.0))) {
      const double e = geocheck::distance(contour, p) - d;
      if (std::fabs(e) > 1.0E-3) {
        f.push_back("a point (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") off the distance by " + std::to_string(e));
        break;
      }
      if (geocheck::inside(outline, p) == outward) {
        f.push_back("a point (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") on the wrong side of the outline");
        break;
      }
    }
  }
  std::vector<std::vector<geocheck::Seg>> rings;
  if (!geocheck::join_rings(pieces, 1.0E-3, rings)) f.push_back("the pieces do not join into closed rings");
  std::vector<geocheck::Ring> polys;
  for (const auto& r : rings) polys.push_back(polygon_of(r, sag));
  const double got = even_odd_area(polys);
  // Both areas are of polygons: the outline's and the rings' chords lie up to `sag` inside their
  // arcs and the polygon offsetting rounds its corners to a ten-thousandth, which moves each
  // boundary by no more than that, so their areas may part by up to that much per unit of the
  // rings' length besides the share of the area; for a sliver of an offset that is the larger.
  const double slack = (2.0 * sag + 1.0E-4) * length_of(pieces);
  if (std::fabs(got - want) > 3.0E-3 * std::max(want, 1.0) + slack)
    f.push_back("the rings enclose " + std::to_string(got) + ", the true offset " + std::to_string(want) +
                " (" + std::to_string(rings.size()) + " rings)");
  return f;
}

// Runs the generated cases from `seed` on; `refusals` says whether a refusal is judged too (else
// only the rings made are).
void GeneratedOffset::run(bool refusals, std::uint64_t seed) {
  const int cases = testsupport::generated_cases(400, 24);
  const std::uint64_t first = testsupport::generated_seed(seed);
  std::vector<std::uint64_t> seeds;
  for (int k = 0; k < cases; ++k) seeds.push_back(first + static_cast<std::uint64_t>(k));
  run_seeds(refusals, seeds);
}

void GeneratedOffset::run_seeds(bool refusals, const std::vector<std::uint64_t>& seeds) {
  const int cases = static_cast<int>(seeds.size());
  const std::uint64_t first = seeds.empty() ? 0 : seeds.front();
  int failed = 0, refused = 0, refused_again = 0;
  // DRAFTMILL_TRACE names each case before it runs, to find one that does not end.
  const bool trace = std::getenv("DRAFTMILL_TRACE") != nullptr;
  for (const std::uint64_t seed : seeds) {
    if (trace) std::fprintf(stderr, "case seed %llu\n", static_cast<unsigned long long>(seed));
    offshapes::Maker maker(seed);
    const offshapes::Shape shape = maker.make();
    const bool outward = maker.coin(0.35);
    const double d = shape.size * std::exp(maker.uni(std::log(0.05), std::log(2.2)));
    draw(shape.stored);
    if (!walk(shape.stored.size())) {
      ADD_FAILURE() << describe(seed, shape, d, outward) << ": the walk does not close the chain";
      ++failed;
      continue;
    }
    const std::vector<Eva> chain = walked();
    const std::vector<geocheck::Seg> contour = geocheck::from_evas(chain);
    const bool ccw = geocheck::signed_area(geocheck::ring_of(contour, 0.01)) > 0.0;
    const int16_t side = (ccw != outward) ? int16_t{1} : int16_t{-1};  // +1: left of travel
    const int n0 = ENTDAT.NUMENT;
    feed("key enter");  // for the message of a refusal
    int16_t st = 1;     // do not ask to go on
    const auto t0 = std::chrono::steady_clock::now();
    OFFCHAIN(static_cast<float>(d), side, st, 0.0f);
    if (trace)
      std::fprintf(stderr, "  %s: offset %.3f s\n", describe(seed, shape, d, outward).c_str(),
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (st == 2) ++refused;
    if (trace) {
      for (const geocheck::Seg& g : contour) dump("  chain", g);
      const offset::Ring r = offset::ring_of(chain, true, static_cast<float>(d), side, 0.0f);
      for (const Eva& e : r.records) {
        geocheck::Seg g;
        Eva live = e;
        const bool dead = type_code(live) < 0.0f;
        if (dead) type_code(live) = -type_code(live);
        if (geocheck::from_eva(live, g)) dump(dead ? "  cut away" : "  made", g);
      }
      for (const geocheck::Seg& g : geocheck::from_evas(live_after(n0))) dump("  stored", g);
    }
    geocheck::Findings f = judge(contour, st, live_after(n0), static_cast<float>(d), outward);
    std::string bad;
    if (st == 0) offjudge::rings_in_order(geocheck::from_evas(live_after(n0)), bad);
    if (!bad.empty()) f.push_back("in the records' order, " + bad);
    // Going on offsetting, as the command does, takes the new records in their numbers' order
    // and offsets every ring again: what it makes lies at twice the distance from the outline.
    if (f.empty() && st == 0) {
      SLCTPTR.NUMPTR = 0;
      for (int n = n0 + 1; n <= ENTDAT.NUMENT; ++n)
        if (EV(rec(n), 7) > 0.0f) pick::append_ptr(static_cast<int16_t>(n));
      SLCTPTR.CLOSYN = 'Y';
      const int n1 = ENTDAT.NUMENT;
      int16_t again = 1;
      OFFCHAIN(static_cast<float>(d), side, again, 0.0f);
      if (again == 2) ++refused_again;
      for (const std::string& s : judge(contour, again, live_after(n1), 2.0 * static_cast<float>(d), outward))
        if (refusals || again != 2) f.push_back("going on: " + s);
      if (again == 0) offjudge::rings_in_order(geocheck::from_evas(live_after(n1)), bad);
      if (!bad.empty()) f.push_back("going on, in the records' order, " + bad);
    }
    if (!f.empty() && (refusals || st != 2)) {
      ++failed;
      std::string all;
      for (const std::string& s : f) all += "\n  " + s;
      ADD_FAILURE() << describe(seed, shape, d, outward) << all;
    }
    script::queue().clear();
  }
  std::printf("generated offsets: %d cases from seed %llu, %d refused, %d refused going on, %d failed\n",
              cases, static_cast<unsigned long long>(first), refused, refused_again, failed);
}

TEST_F(GeneratedOffset, RingsLieAtTheDistanceAndEncloseTheTrueOffset) { run(false, 23125); }

// The long run (tools/offset_longrun.sh) runs this too, over many more cases.
TEST_F(GeneratedOffset, RefusedOnlyWhereNothingIsLeft) { run(true, 1000); }

// Seeds that once failed. 1042, 1175 and 23452: inward offsets that split, offset again; the
// closing piece of one ring was taken to join the first piece of the next, and the corner arc
// made there ran across the shape. 7311528 and 7311897: rings left open by a step of a
// thousandth where pieces meet at a turn of a hair. 7312343: a stub of a piece kept between its
// corner with the piece before and a crossing a hair off that corner, lying in the band of the
// piece before by less than the rounding allows for. 5904: an arc of a ten-thousandth (an
// arc's offset by about its radius) offset again to the wrong side, its side point a thousandth
// aside lying past its centre. 7314654: joins of pieces and their corner arcs moved when they
// met already, and a crossing at a tangent join offset again took a whole arc away. 5550564: a
// corner arc offset again, crossed a hair from its tangent join with the next piece, taken for
// running into that piece's band, its direction there read from points rounded as floats.
// 9126299: the joins of a ring, offset again, moved though they met already. 8124931: a ring a
// thousandth wide, offset again, taken for a chain out of one plane (no three of its corners lie
// a thousandth apart) instead of being refused as too small for the distance. 8124067: a spike's
// ring offset again, its tip's corner arc cut away at a crossing with the next arc's circle a
// few thousandths before that arc begins, taken for a crossing of the arc itself. 5178436: a
// chain whose plane lies a few ten-thousandths off a half turn from the drawing's; the turn
// read from the plane's cosine alone moved its arcs round by a ten-thousandth, and the ring
// brought back out of the plane was open at every join of a line and an arc. 5174995: a ring
// offset again where an arc and a line were cut at a crossing of a grazing angle; their offsets'
// crossing lay a little past the arc's end, was taken for none, and the ring stayed open.
// 5177075: a comb whose back is four ten-thousandths narrower than twice the distance; the
// offsets of the slots' ends, lying that far inside the back's band, were kept.
TEST_F(GeneratedOffset, KeptCases) {
  run_seeds(true, {1042, 1175, 23452, 7311528, 7311897, 7312343, 5904, 7314654, 5550564, 9126299, 8124931,
                   8124067, 5178436, 5174995, 5177075});
}

}  // namespace
