// Full redraw of an 11000-entity drawing (lines, arcs and texts) on the 640x480 screen, against a
// plain loop that draws the same pixel segments with the screen kit's QLINE, apart and in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/clip.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/font.h"
#include "core/geom.h"
#include "core/matrix.h"
#include "core/records.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "fixture.h"

namespace {
// One pixel segment in screen columns and rows, as LINPIX gives it and QLINE takes it.
struct Seg {
  int16_t c1, r1, c2, r2;
};

// A 2D view of mode 18 at 640x480 with the origin at zero; the 160 by 120 ranges build_drawing
// uses are 640/4 and 480/4 for PIXPMM 4 at scale 1.
void set_view() {
  CONFIG.ISCRN = 18;
  CONFIG.IHORRES = 640;
  CONFIG.IVERRES = 480;
  CURMODE = CurModeRec{};
  CURSTAT.XORIG = 0;
  CURSTAT.YORIG = 0;
  CURSTAT.SCALE = 1;
  CURSTAT.PIXPMM = 4;
  CURSTAT.ASPRAT = 1;
  CURSTAT.I3DSW = 0;
}

// 11000 records: 5000 lines, 4000 arcs, 2000 texts of 8 characters, all in the view.
void build_drawing() {
  benchfix::reset();
  set_view();
  // The shipped font, found beside this source file.
  std::string font = __FILE__;
  font = font.substr(0, font.rfind('/') + 1) + "../data/share/FONT.ASC";
  CHRFNT_FILE(font);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(0, 160), y(0, 120), len(-20, 20), r(0.5f, 15), a(0, 6.28f);
  // Two hundred strings TEXT1000 to TEXT1199, eight characters each, that the text records point
  // into by index.
  TXTDAT.NUMTXT = 200;
  for (int k = 0; k < 200; ++k)
    fld::set_text(TXTDAT.TXTSTR[static_cast<std::size_t>(k)], "TEXT" + std::to_string(1000 + k));
  benchfix::drawing(11000, [&](int i, Eva& e) {
    // Records are numbered from 1: 1 to 5000 are lines, 5001 to 9000 arcs, 9001 to 11000 texts.
    if (i <= 5000) {
      line_x1(e) = x(rng);
      line_y1(e) = y(rng);
      line_x2(e) = line_x1(e) + len(rng);
      line_y2(e) = line_y1(e) + len(rng);
      set_type(e, ENT_LINE);
    } else if (i <= 9000) {
      arc_cx(e) = x(rng);
      arc_cy(e) = y(rng);
      arc_radius(e) = r(rng);
      arc_start(e) = a(rng);
      // Adding 0.1 keeps every sweep positive, at least 0.1 radian.
      arc_end(e) = arc_start(e) + a(rng) + 0.1f;
      set_type(e, ENT_ARC);
    } else {
      // 1 + i % 200 stays within 1 to 200, the strings set above.
      text_index(e) = static_cast<float>(1 + i % 200);
      text_x(e) = x(rng);
      text_y(e) = y(rng);
      set_type(e, ENT_TEXT);
      char_size(e) = 0.3f;
      text_angle(e) = a(rng);
    }
    colour_no(e) = static_cast<float>(1 + i % 15);
  });
}

// Passes the model-space line through LINPIX and keeps it only when flagged 'I'; segments flagged
// otherwise add nothing.
void add(std::vector<Seg>& out, float x1, float y1, float x2, float y2) {
  const float l[6] = {x1, y1, 0, x2, y2, 0};
  Seg s{};
  char flag = 'O';
  int16_t spare = 0;
  LINPIX(l, s.c1, s.r1, s.c2, s.r2, flag, spare);
  if (flag == 'I') out.push_back(s);
}

// The pixel segments the redraw draws, found by the same geometry.
std::vector<Seg> segments() {
  std::vector<Seg> out;
  for (int16_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    Eva e;
    GETENT(i, e);
    const int16_t t = type_whole(e);
    // Records of any other type give no segments.
    if (t == 2) {
      add(out, line_x1(e), line_y1(e), line_x2(e), line_y2(e));
    } else if (t == 3) {
      const double sweep = static_cast<double>(arc_end(e)) - arc_start(e);
      // The chord count comes from the radius in pixels and the sweep, with 0.45 as the tolerance;
      // the loop then takes n + 1 points and joins neighbours, giving n chords.
      const int n = arc_chord_count(static_cast<double>(CURSTAT.SCLPIXX) * arc_radius(e), sweep, 0.45);
      float px = 0, py = 0;
      for (int k = 0; k <= n; ++k) {
        const double an = arc_start(e) + k * sweep / n;
        const float qx = static_cast<float>(arc_cx(e) + arc_radius(e) * std::cos(an));
        const float qy = static_cast<float>(arc_cy(e) + arc_radius(e) * std::sin(an));
        if (k > 0) add(out, px, py, qx, qy);
        px = qx;
        py = qy;
      }
    } else if (t == 7) {
      // Text indexes are 1-based; TXTSTR is 0-based.
      const auto& s = TXTDAT.TXTSTR[static_cast<std::size_t>(fld::nint16(text_index(e)) - 1)];
      const std::string_view str(s.data(), s.size());
      std::size_t n = str.size();
      while (n > 0 && str[n - 1] == ' ') --n;
      const float size = char_size(e), ang = text_angle(e), ca = std::cos(ang), sa = std::sin(ang);
      float w = 0;
      // The string's width is the sum of each glyph's advance over 100; halving it along the angle
      // centres the text on its point.
      for (std::size_t k = 0; k < n; ++k) w += glyph_of(static_cast<unsigned char>(str[k]))[2] / 100.0f;
      float x1 = text_x(e) - w / 2 * size * ca, y1 = text_y(e) - w / 2 * size * sa;
      for (std::size_t k = 0; k < n; ++k) {
        const auto& g = glyph_of(static_cast<unsigned char>(str[k]));
        float px = x1, py = y1;
        // Glyph g has g[0] points from COORD entry g[1]; a negative x moves the pen without
        // drawing, and its absolute value is still the position.
        for (int j = 0; j < g[0]; ++j) {
          const auto& p = CHRFONT.COORD[static_cast<std::size_t>(g[1] - 1 + j)];
          const float ax = static_cast<float>(std::abs(p[0])), yy = p[1];
          const float qx = x1 + ca * size / 100 * ax - sa * size / 100 * yy;
          const float qy = y1 + sa * size / 100 * ax + ca * size / 100 * yy;
          if (j > 0 && p[0] >= 0) add(out, px, py, qx, qy);
          px = qx;
          py = qy;
        }
        // Each character starts where the previous one's advance along the angle ends.
        x1 += ca * g[2] * size / 100;
        y1 += sa * g[2] * size / 100;
      }
    }
  }
  return out;
}

void BM_Redraw11000(benchmark::State& state) {
  build_drawing();
  for (auto _ : state) {
    REDRAW(0);
    benchmark::DoNotOptimize(scr::pixels());
  }
  state.counters["entities"] = ENTDAT.NUMENT;
  state.SetItemsProcessed(int64_t(state.iterations()) * ENTDAT.NUMENT);
}

void BM_Redraw11000_SameSegmentsByQLINE(benchmark::State& state) {
  build_drawing();
  REDRAW(0);  // sets the view scales and the clip window the segments are found with
  const std::vector<Seg> segs = segments();
  // The QLINE loop draws on a mode set afresh, after the REDRAW above.
  QSMODE(18);
  for (auto _ : state) {
    for (const Seg& s : segs) QLINE(s.c1, s.r1, s.c2, s.r2, 7);
    benchmark::DoNotOptimize(scr::pixels());
  }
  state.counters["segments"] = static_cast<double>(segs.size());
  // Items are counted per entity, not per segment, so the item rate compares directly with
  // BM_Redraw11000.
  state.SetItemsProcessed(int64_t(state.iterations()) * ENTDAT.NUMENT);
}

// The two in turn in each iteration, so that a drift of the machine's speed touches both: the
// time reported is the redraw's, "vs_qline" the redraw's time over the QLINE loop's.
void BM_Redraw11000_VsQLINE(benchmark::State& state) {
  build_drawing();
  REDRAW(0);
  const std::vector<Seg> segs = segments();
  double redraw_total = 0, peer_total = 0;
  for (auto _ : state) {
    // Only the redraw's share goes to SetIterationTime; the QLINE share is summed apart for the
    // ratio.
    const auto t0 = std::chrono::steady_clock::now();
    REDRAW(0);
    benchmark::DoNotOptimize(scr::pixels_to_read());
    const auto t1 = std::chrono::steady_clock::now();
    for (const Seg& s : segs) QLINE(s.c1, s.r1, s.c2, s.r2, 7);
    benchmark::DoNotOptimize(scr::pixels_to_read());
    const auto t2 = std::chrono::steady_clock::now();
    const double redraw = std::chrono::duration<double>(t1 - t0).count();
    state.SetIterationTime(redraw);
    redraw_total += redraw;
    peer_total += std::chrono::duration<double>(t2 - t1).count();
  }
  // The QLINE loop's mean milliseconds per iteration.
  state.counters["qline_ms"] = 1e3 * peer_total / static_cast<double>(state.iterations());
  state.counters["vs_qline"] = redraw_total / peer_total;
}
}  // namespace

BENCHMARK(BM_Redraw11000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redraw11000_SameSegmentsByQLINE)->Unit(benchmark::kMillisecond);
// Manual time makes the reported time the redraw's alone, as set in the loop.
BENCHMARK(BM_Redraw11000_VsQLINE)->UseManualTime()->Unit(benchmark::kMillisecond);
