// Tool path making: a pocket over a gear outline with three islands (tool 6, step 40 %), against
// Clipper offsetting the same boundary ring after ring in the same run, and how the pocket and
// the chain offset grow with the boundary. The store holds the Part's 11 000 entities, so the
// largest sizes are those whose boundary, rings and path still fit.
#include <benchmark/benchmark.h>

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "fixture.h"
#include "core/entfields.h"
#include "core/picklist.h"
#include "core/records.h"
#include "core/store.h"
#include "drafting/breakent.h"
#include "drafting/offset.h"
#include "machining/lathe_command.h"
#include "machining/pocket_command.h"
#include "platform/screen.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kTool = 6.0f;
constexpr float kStep = 0.4f * kTool;

// The store, view and lists as every run of these benchmarks starts them, whatever an earlier
// benchmark of the same program left behind (a view without a scale makes every offset fail).
void ready_store() {
  benchfix::reset();
  static bool screen = false;
  if (!screen) {
    QSMODE(16);
    screen = true;
  }
  CONFIG.ISCRN = 16;
  CONFIG.IHORRES = 640;
  CONFIG.IVERRES = 480;
  CURSTAT.XORIG = -200.0f;
  CURSTAT.YORIG = -200.0f;
  CURSTAT.SCALE = 1.0f;
  CURSTAT.PIXPMM = 4.0f;
  CURSTAT.ASPRAT = 1.0f;
  CURSTAT.SCLPIXX = 1.0f;
  CURSTAT.YSCLPIXX = 1.0f;
  CURMODE.CHAINGAP = 0.001f;
  CURSTAT.ICURLAY = 1;
  CURSTAT.ICURFNT = 1;
}

// Fields 1, 2 and 4 to 6 as given; field 3 (a Z) stays 0.
Eva rec(int16_t type, float a1, float a2, float a4, float a5, float a6) {
  Eva e{};
  EV(e, 1) = a1, EV(e, 2) = a2, EV(e, 4) = a4, EV(e, 5) = a5, EV(e, 6) = a6;
  EV(e, 7) = type;
  EV(e, 8) = 1, EV(e, 9) = 1, EV(e, 10) = 1, EV(e, 14) = 7;
  return e;
}
Eva line(double x1, double y1, double x2, double y2) {
  return rec(ENT_LINE, static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
             static_cast<float>(y2), 0.0f);
}
Eva arc(double cx, double cy, double r, double a0, double a1) {
  return rec(ENT_ARC, static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(r),
             static_cast<float>(a0), static_cast<float>(a1));
}

// A gear outline of about `segments` pieces (four per tooth) around the origin, radius about 60
// (teeth 0.4 pitch wide at the root so a 6 mm tool reaches some way between them).
std::vector<Eva> gear(int segments) {
  const int teeth = std::max(segments / 4, 6);
  const double root = std::max(60.0, teeth * 1.2), tip = root + 4.0;
  const double pitch = 2.0 * kPi / teeth;
  std::vector<Eva> v;
  for (int k = 0; k < teeth; ++k) {
    const double a0 = k * pitch, a1 = a0 + 0.1 * pitch, a2 = a0 + 0.4 * pitch, a3 = a0 + 0.5 * pitch,
                 a4 = (k + 1) * pitch;
    v.push_back(line(root * std::cos(a0), root * std::sin(a0), tip * std::cos(a1), tip * std::sin(a1)));
    v.push_back(arc(0, 0, tip, a1, a2));
    v.push_back(line(tip * std::cos(a2), tip * std::sin(a2), root * std::cos(a3), root * std::sin(a3)));
    v.push_back(arc(0, 0, root, a3, a4));
  }
  return v;
}
double gear_root(int segments) { return std::max(60.0, std::max(segments / 4, 6) * 1.2); }

// The islands: three circles of radius 6 (each two half arcs).
std::vector<std::vector<Eva>> islands(double root) {
  std::vector<std::vector<Eva>> v;
  for (int k = 0; k < 3; ++k) {
    const double a = k * 2.0 * kPi / 3.0, cx = 0.45 * root * std::cos(a), cy = 0.45 * root * std::sin(a);
    v.push_back({arc(cx, cy, 6, 0, kPi), arc(cx, cy, 6, kPi, 2 * kPi)});
  }
  return v;
}

// Draws the contours and returns their number ranges.
std::vector<std::pair<int16_t, int16_t>> draw(const std::vector<std::vector<Eva>>& contours) {
  std::vector<std::pair<int16_t, int16_t>> r;
  for (const auto& c : contours) {
    const auto first = static_cast<int16_t>(ENTDAT.NUMENT + 1);
    for (Eva e : c) ADDENT(e);
    r.emplace_back(first, ENTDAT.NUMENT);
  }
  return r;
}

void select(int16_t from, int16_t to) {
  SLCTPTR.NUMPTR = 0;
  for (int16_t n = from; n <= to; ++n) SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR++)] = n;
  SLCTPTR.CLOSYN = 'Y';
}

// The rings of AUTO pocketing: the gear's outline and islands drawn, the outside ring offset
// inwards and the island rings outwards, and the rings' lines and arcs put in the selection list
// as the path step takes them. False when an offset fails.
bool pocket_rings(int segments) {
  const double root = gear_root(segments);
  std::vector<std::vector<Eva>> shapes{gear(segments)};
  for (auto& i : islands(root)) shapes.push_back(i);
  const auto ranges = draw(shapes);
  std::vector<int16_t> saved;
  for (std::size_t k = 0; k < ranges.size(); ++k) {
    select(ranges[k].first, ranges[k].second);
    const int16_t n0 = ENTDAT.NUMENT;
    int16_t st = 1;
    OFFCHAIN(kTool / 2.0f, k == 0 ? int16_t{1} : int16_t{-1}, st, 0.0f);
    if (st != 0) return false;
    for (int16_t n = static_cast<int16_t>(n0 + 1); n <= ENTDAT.NUMENT; ++n) {
      Eva e{};
      GETENT(n, e);
      if (type_code(e) == 2.0f || type_code(e) == 3.0f) saved.push_back(n);  // lines and arcs, shown
    }
  }
  SLCTPTR.NUMPTR = 0;
  for (int16_t n : saved) SLCTPTR.IPTRS[static_cast<std::size_t>(SLCTPTR.NUMPTR++)] = n;
  return true;
}

// AUTO pocketing as the command does it once the shapes are picked: the rings, then the path
// over them.
void pocket_gear(int segments, benchmark::State& state) {
  state.PauseTiming();  // the store's set-up is not the pocket's work
  ready_store();
  state.ResumeTiming();
  if (!pocket_rings(segments)) {
    state.SkipWithError("offset failed");
    return;
  }
  if (!pocket::cut_path(kStep)) state.SkipWithError("no path");
}

void BM_PocketGear(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  for (auto _ : state) pocket_gear(segments, state);
  state.counters["entities"] = ENTDAT.NUMENT;
  state.SetComplexityN(segments);
}
BENCHMARK(BM_PocketGear)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The path alone (parallel lines, breaking, linking, clean-up) over the rings made untimed.
void BM_PocketPathGear(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    ready_store();
    const bool rings = pocket_rings(segments);
    state.ResumeTiming();
    if (!rings) {
      state.SkipWithError("offset failed");
      break;
    }
    if (!pocket::cut_path(kStep)) state.SkipWithError("no path");
  }
  state.counters["entities"] = ENTDAT.NUMENT;
  state.SetComplexityN(segments);
}
BENCHMARK(BM_PocketPathGear)->Arg(1000)->Arg(2000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity();

// The break at every intersection as pocketing calls it: a gear outline of `segments` pieces
// broken at the parallel lines 2.4 apart across it. The largest size is the largest whose
// outline, lines and pieces fit the store.
void BM_BreakAllGear(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  int16_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ready_store();
    const auto r = draw({gear(segments)});
    const double reach = gear_root(segments) + 5.0;
    const auto n0 = static_cast<int16_t>(ENTDAT.NUMENT + 1);
    for (double y = -reach + 0.5; y < reach; y += kStep) {
      Eva e = line(-reach, y, reach, y);
      ADDENT(e);
    }
    const int16_t before = ENTDAT.NUMENT;
    select(r[0].first, r[0].second);
    state.ResumeTiming();
    int16_t st = n0;
    BRKALL(1, st);
    pieces = static_cast<int16_t>(ENTDAT.NUMENT - before);
  }
  state.counters["pieces"] = pieces;
  state.counters["entities"] = ENTDAT.NUMENT;
  state.SetComplexityN(segments);
}
BENCHMARK(BM_BreakAllGear)->Arg(1000)->Arg(3000)->Arg(4500)->Unit(benchmark::kMillisecond)->Complexity();

// The peer: Clipper offsets the same outline (arcs as chords within 0.01) and islands ring
// after ring, 3 mm and then every 2.4 mm further in, until nothing is left, its round corners
// within 0.01 too.
ClipperLib::Path sampled(const std::vector<Eva>& contour, bool reverse) {
  constexpr double scale = 1000.0;
  ClipperLib::Path p;
  for (const Eva& e : contour) {
    if (EV(e, 7) == static_cast<float>(ENT_LINE)) {
      p.push_back({std::llround(EV(e, 1) * scale), std::llround(EV(e, 2) * scale)});
      continue;
    }
    const double r = EV(e, 4), a0 = EV(e, 5), a1 = EV(e, 6);
    const int n = std::max(2, static_cast<int>(std::ceil((a1 - a0) / (2.0 * std::acos(1.0 - 0.01 / r)))));
    for (int k = 0; k < n; ++k) {
      const double a = a0 + (a1 - a0) * k / n;
      p.push_back({std::llround((EV(e, 1) + r * std::cos(a)) * scale),
                   std::llround((EV(e, 2) + r * std::sin(a)) * scale)});
    }
  }
  if (reverse) std::reverse(p.begin(), p.end());
  return p;
}

void BM_ClipperRingsGear(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  ClipperLib::Paths shape{sampled(gear(segments), false)};
  for (const auto& i : islands(gear_root(segments))) shape.push_back(sampled(i, true));
  int64_t rings = 0;
  for (auto _ : state) {
    ClipperLib::ClipperOffset co(2.0, 10.0);
    co.AddPaths(shape, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    for (int k = 0;; ++k) {
      ClipperLib::Paths out;
      co.Execute(out, -(kTool / 2.0 + k * kStep) * 1000.0);
      if (out.empty()) break;
      rings += static_cast<int64_t>(out.size());
    }
    benchmark::DoNotOptimize(rings);
  }
  state.SetComplexityN(segments);
}
BENCHMARK(BM_ClipperRingsGear)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

// A scalloped ring of `segments` arcs: convex arcs of radius 0.6 joined, without corners, by
// concave arcs of radius 1 (their circles touch). Offset 1 inward, the convex arcs have no
// offset and the offsets of the concave ones cross and are trimmed. The ring has half as many
// pieces as the chain, so the largest chain the store takes with its ring, short of its
// near-full warning (which waits for a key), is about 7200.
std::vector<Eva> scallops(int segments) {
  const int m = std::max(segments / 2, 3);
  const double a = 0.6, b = 1.0, h = kPi / m, c = std::cos(h);
  const double rc = m * (a + b) * 0.6 / kPi;  // the convex arcs' centres
  const double rd = rc * c + std::sqrt(rc * rc * c * c - rc * rc + (a + b) * (a + b));  // the concave ones'
  std::vector<Eva> v;
  for (int k = 0; k < m; ++k) {
    const double t = 2 * h * k;
    const double cx = rc * std::cos(t), cy = rc * std::sin(t);
    const double px = rd * std::cos(t - h), py = rd * std::sin(t - h), nx = rd * std::cos(t + h),
                 ny = rd * std::sin(t + h);
    double a0 = std::atan2(py - cy, px - cx), a1 = std::atan2(ny - cy, nx - cx);
    while (a1 <= a0) a1 += 2 * kPi;
    v.push_back(arc(cx, cy, a, a0, a1));
    const double qx = rc * std::cos(t + 2 * h), qy = rc * std::sin(t + 2 * h);
    double b0 = std::atan2(qy - ny, qx - nx), b1 = std::atan2(cy - ny, cx - nx);
    while (b1 <= b0) b1 += 2 * kPi;
    Eva e = arc(nx, ny, b, b0, b1);
    EV(e, 10) = -1;  // travelled clockwise
    v.push_back(e);
  }
  return v;
}

// The chain offset alone: a closed outline offset by DIST to SIDE, the store made ready and the
// outline drawn anew for every run.
void chain_offset(benchmark::State& state, const std::vector<Eva>& outline, float dist, int16_t side) {
  for (auto _ : state) {
    state.PauseTiming();
    ready_store();
    const auto r = draw({outline});
    select(r[0].first, r[0].second);
    state.ResumeTiming();
    int16_t st = 1;
    OFFCHAIN(dist, side, st, 0.0f);
    if (st != 0) state.SkipWithError("offset failed");
  }
  state.counters["entities"] = ENTDAT.NUMENT;
  state.SetComplexityN(static_cast<int64_t>(outline.size()));
}

// A gear outline offset 1 inward: corner arcs at the roots, swallow-tails at the tips. The
// largest gear the store takes with its ring, short of its near-full warning, has about 4000
// pieces.
void BM_ChainOffset(benchmark::State& state) {
  chain_offset(state, gear(static_cast<int>(state.range(0))), 1.0f, 1);
}
BENCHMARK(BM_ChainOffset)->Arg(1000)->Arg(2500)->Arg(4000)->Unit(benchmark::kMillisecond)->Complexity();

// The same gear offset 3 outward: the gaps between the teeth close, so every piece is cut
// where the pieces across the gap cross it and most of what lies between is dropped.
void BM_ChainOffsetOutward(benchmark::State& state) {
  chain_offset(state, gear(static_cast<int>(state.range(0))), 3.0f, -1);
}
BENCHMARK(BM_ChainOffsetOutward)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_ChainOffsetScallops(benchmark::State& state) {
  chain_offset(state, scallops(static_cast<int>(state.range(0))), 1.0f, 1);
}
BENCHMARK(BM_ChainOffsetScallops)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(7200)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Lathe roughing of a turned profile 14 deep (slopes, shoulders, walls and a fillet) with a
// 55-degree insert, in the working frame; the argument is the distance between cuts in
// hundredths of a millimetre.
void BM_LatheRough(benchmark::State& state) {
  auto ln = [](float x1, float y1, float x2, float y2) {
    Eva e = make_line(x1, y1, x2, y2);
    line_style(e) = 1.0f;
    direction(e) = 1.0f;
    return e;
  };
  Eva fillet{};
  arc_cx(fillet) = 26.0f, arc_cy(fillet) = -10.0f, arc_radius(fillet) = 4.0f;
  arc_start(fillet) = static_cast<float>(-kPi / 2.0), arc_end(fillet) = 0.0f;
  set_type(fillet, ENT_ARC);
  line_style(fillet) = 1.0f;
  direction(fillet) = -1.0f;
  lathe::Roughing w;
  w.shape = {ln(60, 0, 56, -6),   ln(56, -6, 48, -6), ln(48, -6, 48, -10), ln(48, -10, 30, -10), fillet,
             ln(26, -14, 8, -14), ln(8, -14, 8, -4),  ln(8, -4, 3, -4),    ln(3, -4, 0, 0)};
  w.tool = {ln(100, 0, 96.77f, 6.21f), ln(96.77f, 6.21f, 95, 6.21f), ln(95, 6.21f, 95, 30),
            ln(95, 30, 105, 30),       ln(105, 30, 105, 6.21f),      ln(105, 6.21f, 103.23f, 6.21f),
            ln(103.23f, 6.21f, 100, 0)};
  w.rx = 100.0f, w.ry = 0.0f;
  w.start_y = 0.0f;
  w.d = -1.0f;
  w.vy = -1.0f;
  w.ymin = -14.0f, w.ymax = 0.0f;
  const float distance = static_cast<float>(state.range(0)) / 100.0f;
  std::size_t moves = 0;
  for (auto _ : state) {
    const lathe::Rough r = lathe::rough(w, distance);
    if (r.refusal != lathe::Refusal::none) state.SkipWithError("roughing refused");
    moves = r.path.size();
    benchmark::DoNotOptimize(moves);
  }
  state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_LatheRough)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
