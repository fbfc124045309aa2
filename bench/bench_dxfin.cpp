// DXF import of a drawing of 1000, 5000 and 11000 entities (lines, arcs, circles, points and
// closed four-vertex polylines on a few layers): the file read into memory, the reader and the
// appends, no screen. The peer is a small dxflib program that reads the same file and keeps the
// same entities, in the same run.
#include <benchmark/benchmark.h>
#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/matrix.h"
#include "core/records.h"
#include "core/store.h"
#include "drafting/dxfin.h"
#include "fixture.h"

namespace {
void pair(std::string& s, int code, const std::string& value) {
  s += code < 10 ? "  " : code < 100 ? " " : "";
  s += std::to_string(code);
  s += '\n';
  s += value;
  s += '\n';
}

std::string num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}

// A file of `total` drawing entities: every eleventh group of five is a closed polyline whose
// four vertices give four lines; the rest cycle through line, arc, circle and point.
std::string make_file(int total) {
  std::string s;
  pair(s, 0, "SECTION");
  pair(s, 2, "ENTITIES");
  int made = 0;
  for (int i = 0; made < total; ++i) {
    const double x = (i % 100) * 10.0, y = (i / 100) * 10.0;
    const std::string layer = "LAYER" + std::to_string(i % 7);
    if (i % 11 == 10 && total - made >= 4) {
      pair(s, 0, "POLYLINE");
      pair(s, 8, layer);
      pair(s, 66, "1");
      pair(s, 70, "1");
      const double pts[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
      for (const auto& p : pts) {
        pair(s, 0, "VERTEX");
        pair(s, 8, layer);
        pair(s, 10, num(x + p[0]));
        pair(s, 20, num(y + p[1]));
        pair(s, 30, num(0.0));
      }
      pair(s, 0, "SEQEND");
      made += 4;
      continue;
    }
    switch (i % 4) {
      case 0:
        pair(s, 0, "LINE");
        pair(s, 8, layer);
        pair(s, 10, num(x));
        pair(s, 20, num(y));
        pair(s, 30, num(0.0));
        pair(s, 11, num(x + 7.5));
        pair(s, 21, num(y + 2.25));
        pair(s, 31, num(0.0));
        break;
      case 1:
        pair(s, 0, "ARC");
        pair(s, 8, layer);
        pair(s, 10, num(x));
        pair(s, 20, num(y));
        pair(s, 30, num(0.0));
        pair(s, 40, num(3.5));
        pair(s, 50, num(15.0));
        pair(s, 51, num(200.0));
        break;
      case 2:
        pair(s, 0, "CIRCLE");
        pair(s, 8, layer);
        pair(s, 10, num(x));
        pair(s, 20, num(y));
        pair(s, 30, num(0.0));
        pair(s, 40, num(2.5));
        break;
      default:
        pair(s, 0, "POINT");
        pair(s, 8, layer);
        pair(s, 10, num(x));
        pair(s, 20, num(y));
        pair(s, 30, num(0.0));
        break;
    }
    ++made;
  }
  pair(s, 0, "ENDSEC");
  pair(s, 0, "EOF");
  return s;
}

// The file of each size, written once per run.
const std::string& file_of(int total) {
  static std::vector<std::pair<int, std::string>> files;
  for (const auto& [n, path] : files)
    if (n == total) return path;
  const std::string path =
      (std::filesystem::temp_directory_path() / ("draftmill_bench_" + std::to_string(total) + ".dxf"))
          .string();
  std::ofstream(path, std::ios::binary) << make_file(total);
  files.emplace_back(total, path);
  return files.back().second;
}

void BM_DxfImport(benchmark::State& state) {
  // The full store, whatever the benchmarks before this one left in it.
  benchfix::reset();
  const int total = static_cast<int>(state.range(0));
  const std::string& path = file_of(total);
  const store::Screen quiet{nullptr, nullptr, PCRTANG};
  const dxfin::Sink sink = [&](Eva& rec, int16_t layer) {
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) return dxfin::Take::full;
    CURSTAT.ICURLAY = layer;
    return store::append(rec, quiet) ? dxfin::Take::stored : dxfin::Take::refused;
  };
  std::string text;
  for (auto _ : state) {
    ENTDAT.NUMENT = 0;
    CURSTAT.ICURLAY = 0;
    if (!dxfin::load(path, text)) state.SkipWithError("cannot read the file");
    const dxfin::Result r = dxfin::read(text, 0, sink);
    if (r.error || ENTDAT.NUMENT != total) state.SkipWithError("import incomplete");
    benchmark::DoNotOptimize(ENTDAT.NUMENT);
  }
  ENTDAT.NUMENT = 0;
  state.SetItemsProcessed(state.iterations() * total);
}

// Keeps what the import keeps: points, lines, arcs and circles, and the polylines' vertices.
struct Keep : DL_CreationAdapter {
  std::vector<DL_PointData> points;
  std::vector<DL_LineData> lines;
  std::vector<DL_ArcData> arcs;
  std::vector<DL_CircleData> circles;
  std::vector<DL_VertexData> vertices;
  void addPoint(const DL_PointData& d) override { points.push_back(d); }
  void addLine(const DL_LineData& d) override { lines.push_back(d); }
  void addArc(const DL_ArcData& d) override { arcs.push_back(d); }
  void addCircle(const DL_CircleData& d) override { circles.push_back(d); }
  void addVertex(const DL_VertexData& d) override { vertices.push_back(d); }
  std::size_t count() const {
    return points.size() + lines.size() + arcs.size() + circles.size() + vertices.size();
  }
};

void BM_DxflibParse(benchmark::State& state) {
  const int total = static_cast<int>(state.range(0));
  const std::string& path = file_of(total);
  for (auto _ : state) {
    Keep keep;
    DL_Dxf dxf;
    if (!dxf.in(path, &keep)) state.SkipWithError("dxflib cannot read the file");
    if (keep.count() != static_cast<std::size_t>(total)) state.SkipWithError("dxflib read other counts");
    benchmark::DoNotOptimize(keep.count());
  }
  state.SetItemsProcessed(state.iterations() * total);
}
}  // namespace

BENCHMARK(BM_DxfImport)->Arg(1000)->Arg(5000)->Arg(11000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxflibParse)->Arg(1000)->Arg(5000)->Arg(11000)->Unit(benchmark::kMillisecond);
