// Drilling jobs made at random, absolute and incremental, judged as the controller runs them: each
// hole is drilled from the R level the operator set (a height above the program zero) down to its
// own depth, whatever height the tool had before, whether the hole was picked, taken by region or
// repeated, whether its parameter words came on its own block or an earlier one, and after a cut
// between drilling calls. A failure names its seed; DRAFTMILL_SEED and DRAFTMILL_CASES rerun it or
// run more.
#include <cstdio>
#include <random>
#include <sstream>

#include "core/picklist.h"
#include "job_fixture.h"
#include "tests/support/generated.h"

using namespace ncjobs;

namespace {
enum class Mode { absolute, absolute_changed_only, incremental, incremental_changed_only };

struct Hole {
  float x, y, z;  // z: the height the point is drawn at (the depth counts from it)
};
// One call of 2.DRILL: its cycle, new parameters or not, and the holes as the operator takes them.
struct Call {
  const char* item;   // "2" G81, "5" G85
  bool f1;            // new parameters first
  float r;            // the R typed with F1
  int how;            // 0 single picks, 1 a region round every hole, 2 the holes of the last call
  std::vector<int> picked;  // single picks: hole numbers
  bool cut_before;    // a line cut at depth before the call
};
struct Case {
  const MillFormat* fmt;
  Mode mode;
  float zcut;
  std::vector<Hole> holes;
  std::vector<Call> calls;
};

const char* name_of(Mode m) {
  switch (m) {
    case Mode::absolute: return "absolute";
    case Mode::absolute_changed_only: return "absolute, changed coordinates only";
    case Mode::incremental: return "incremental";
    case Mode::incremental_changed_only: return "incremental, changed coordinates only";
  }
  return "";
}

// A value as the operator types it (a field takes eight characters).
std::string typed(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.3f", static_cast<double>(v));
  return b;
}

// The drawing: the holes on a grid (so that picks and regions take them apart) and one line to
// cut, away from them.
Case make_case(std::mt19937_64& g) {
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  auto pick_int = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
  Case c;
  c.fmt = &kMillFormats[pick_int(0, 1)];
  c.mode = static_cast<Mode>(pick_int(0, 3));
  const double u = c.fmt->unit == 0.001 ? 1.0 : 1.0 / 25.4;  // the format's length unit
  c.zcut = static_cast<float>(std::round(uni(-3, -0.3) * u * 1000) / 1000);
  std::vector<int> cells(24);
  for (int k = 0; k < 24; ++k) cells[static_cast<std::size_t>(k)] = k;
  std::shuffle(cells.begin(), cells.end(), g);
  const int n = pick_int(2, 5);
  double highest_top = 0;  // the stock top is at the zero
  for (int k = 0; k < n; ++k) {
    const int cell = cells[static_cast<std::size_t>(k)];
    Hole h{static_cast<float>(5 + 10 * (cell % 6)), static_cast<float>(5 + 10 * (cell / 6)), 0.0f};
    if (pick_int(0, 2) == 0) h.z = static_cast<float>(std::round(uni(-1, 1) * u * 1000) / 1000);
    highest_top = std::max(highest_top, static_cast<double>(h.z));
    c.holes.push_back(h);
  }
  const int calls = pick_int(1, 3);
  for (int k = 0; k < calls; ++k) {
    Call call;
    call.item = pick_int(0, 1) == 0 ? "2" : "5";
    call.f1 = k == 0 || pick_int(0, 1) == 0;
    // Anywhere from just above the stock to above the clearance.
    call.r = static_cast<float>(std::round(uni(highest_top + 0.2 * u, 8 * u) * 1000) / 1000);
    call.how = k == 0 ? pick_int(0, 1) : pick_int(0, 2);
    if (call.how == 0) {
      // Some of the holes, each once, in any order.
      for (int j = 0; j < n; ++j) call.picked.push_back(j);
      std::shuffle(call.picked.begin(), call.picked.end(), g);
      call.picked.resize(static_cast<std::size_t>(pick_int(1, n)));
    }
    // One cut at most: the line is cut once.
    bool cut = false;
    for (const Call& e : c.calls) cut = cut || e.cut_before;
    call.cut_before = k > 0 && !cut && pick_int(0, 1) == 0;
    c.calls.push_back(call);
  }
  return c;
}

std::string describe(std::uint64_t seed, const Case& c) {
  std::ostringstream o;
  o << "seed " << seed << ": " << c.fmt->cfg << ", " << name_of(c.mode) << ", cut depth " << c.zcut << ", "
    << c.holes.size() << " holes, " << c.calls.size() << " calls";
  for (const Call& k : c.calls)
    o << " [item " << k.item << (k.f1 ? ", R " + typed(k.r) : std::string()) << ", "
      << (k.how == 0 ? "picks" : k.how == 1 ? "region" : "repeat") << (k.cut_before ? ", after a cut" : "")
      << "]";
  return o.str();
}

// A plunge the controller makes: a feed straight down.
struct Plunge {
  double x, y, from, to;
};

class DrillSeries : public InterpretedJobTest {
 protected:
  void run_case(std::uint64_t seed, const Case& c);
};

void DrillSeries::run_case(std::uint64_t seed, const Case& c) {
  const std::string trace = describe(seed, c);
  SCOPED_TRACE(trace);
  std::vector<Eva> d;
  for (const Hole& h : c.holes) {
    Eva p = point(h.x, h.y);
    point_z(p) = h.z;
    d.push_back(p);
  }
  const float lx0 = 5, ly0 = 60, lx1 = 45, ly1 = 60;  // the line, above the grid
  d.push_back(line(lx0, ly0, lx1, ly1));
  draw(d);
  view(-5, -5, 65, 65);
  open_job(c.fmt->cfg);
  NCMOD.ZCUT = c.zcut;
  const std::size_t start_lines = static_cast<std::size_t>(NCSTATE.NUMREC - 1);
  const bool incremental = c.mode == Mode::incremental || c.mode == Mode::incremental_changed_only;
  if (c.mode == Mode::absolute_changed_only || c.mode == Mode::incremental_changed_only) NCMOD.ICORCLN = 1;
  if (incremental) {
    feed("type 6\nkey esc");
    int16_t ir = -5;
    MILLOPTS(ir);
  }
  const double clear = NCMOD.ZCLEAR;
  struct Want {
    double x, y, bottom, r;
  };
  std::vector<Want> want;
  std::vector<ncjudge::Piece> cuts;
  std::vector<int> last_call;
  float r = 0;
  for (const Call& k : c.calls) {
    // The hole drilled last stays marked in the pick list, where neither a pick nor a region takes
    // it again: each call starts with none marked.
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    if (k.cut_before) {
      EXPECT_EQ(auto_chain(25, 60, 40, 60), 0);
      cuts.push_back({lx0, ly0, lx1, ly1});
    }
    feed(std::string("type ") + k.item);
    if (k.f1) {
      feed("ext f1\ntype " + typed(k.r) + "\nkey enter\ntype 100\nkey enter");
      r = k.r;
    }
    std::vector<int> taken;
    if (k.how == 0) {
      for (int h : k.picked) {
        pick(c.holes[static_cast<std::size_t>(h)].x, c.holes[static_cast<std::size_t>(h)].y);
        taken.push_back(h);
      }
    } else if (k.how == 1) {
      feed("key 82");
      pick(0, 0);
      pick(60, 40);
      for (int h = 0; h < static_cast<int>(c.holes.size()); ++h) taken.push_back(h);
    } else {
      feed("ext f2");
      taken = last_call;
    }
    feed("key esc\nkey esc");
    int16_t ir = -5;
    DRILLCYC(ir);
    EXPECT_EQ(ir, 27);
    script::queue().clear();
    // The repeat takes the holes of the last call that picked or took a region.
    if (k.how != 2) last_call = taken;
    for (int h : taken) {
      const Hole& hole = c.holes[static_cast<std::size_t>(h)];
      want.push_back({hole.x, hole.y, static_cast<double>(c.zcut) + hole.z, r});
    }
  }
  const auto tap = finish();
  // From where the tool stands: low and off the part, or for an incremental program where the
  // operator sets it, over the zero at the clearance.
  std::vector<std::string> prog;
  {
    char pre[120];
    if (!incremental)
      std::snprintf(pre, sizeof pre, "G90 G00 X-37 Y-23 Z-7");
    else
      std::snprintf(pre, sizeof pre, "G90 G00 X0 Y0 Z%.4f", clear);
    for (std::size_t k = 0; k < tap.size(); ++k) {
      if (k == start_lines) prog.push_back(pre);
      prog.push_back(tap[k]);
    }
  }
  rs274::Result res = run_lines(prog);
  if (!res.moves.empty()) res.moves.erase(res.moves.begin());
  const double tol = rules_tol(*c.fmt);
  ncrules::Limits l;
  l.clearance = clear;
  l.tol = tol;
  l.max_sweep = c.fmt->max_sweep;
  std::vector<ncrules::Hole> holes;
  for (const Want& w : want) holes.push_back({w.x, w.y, w.bottom});
  std::vector<std::string> bad = ncjudge::judge(tap, res, cuts, holes, l, tol);
  // Every plunge is one hole drilled: from its R level down to its bottom, as many as were asked.
  std::vector<Plunge> plunges;
  for (const rs274::Move& m : res.moves)
    if (m.motion == 1 && !ncrules::detail::moves_xy(m, tol) && m.z1 < m.z0 - tol &&
        !(std::fabs(m.x1 - lx0) <= tol && std::fabs(m.y1 - ly0) <= tol))
      plunges.push_back({m.x1, m.y1, m.z0, m.z1});
  if (plunges.size() != want.size())
    bad.push_back(std::to_string(plunges.size()) + " holes drilled, " + std::to_string(want.size()) + " asked");
  std::vector<bool> used(plunges.size(), false);
  for (const Want& w : want) {
    bool found = false;
    for (std::size_t i = 0; i < plunges.size() && !found; ++i) {
      const Plunge& p = plunges[i];
      if (used[i] || std::hypot(p.x - w.x, p.y - w.y) > tol || std::fabs(p.to - w.bottom) > tol ||
          std::fabs(p.from - w.r) > tol)
        continue;
      used[i] = found = true;
    }
    if (!found) {
      char b[160];
      std::snprintf(b, sizeof b, "no plunge at %.3f,%.3f from the R level %.3f to %.4f", w.x, w.y, w.r, w.bottom);
      bad.push_back(b);
    }
  }
  std::ostringstream made;
  for (const Plunge& p : plunges) made << "  plunge at " << p.x << "," << p.y << " from " << p.from << " to " << p.to << "\n";
  EXPECT_TRUE(bad.empty()) << trace << "\n"
                           << (bad.empty() ? "" : bad[0]) << "\nin\n"
                           << ncjudge::text(tap) << made.str();
}
}  // namespace

TEST_F(DrillSeries, EveryHoleFromItsRLevelToItsDepth) {
  const std::uint64_t first = testsupport::generated_seed(20261217);
  const int n = testsupport::generated_cases(40, 6);
  for (int k = 0; k < n; ++k) {
    const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
    std::mt19937_64 g(seed);
    const Case c = make_case(g);
    TearDown();
    SetUp();
    run_case(seed, c);
    if (HasFailure()) break;
  }
}
