// Generated operator sequences between the milling commands: a box and a few holes, then point
// moves, drill cycles (G81, G83), the cycle cancel, 5.AUTO on the box and the tool up, in random
// order, in CAM-1 and MILLINCH, with all or only the changed coordinates, absolute or incremental.
// Each program runs through LinuxCNC's interpreter from a start it cannot know, with G99 for the
// start lines' G98 (a cycle returns to its R level), and is held to what a machinist expects
// between commands: the controller takes every block, no block moves nothing, and in absolute
// words no rapid off the holes runs in the plane below the clearance and every cut runs at the
// start lines' feed. A failure names its seed; DRAFTMILL_SEED and DRAFTMILL_CASES rerun it alone
// or run many more.
#include <map>
#include <random>
#include <sstream>

#include "job_fixture.h"
#include "tests/support/generated.h"

using namespace ncjobs;

namespace {
class GeneratedSequences : public InterpretedJobTest {};

struct Plan {
  const char* cfg;
  bool changed_only, incremental;
  float bx, by, bw, bh;                // the box
  std::vector<ncrules::Hole> points;   // inside it
  std::vector<int> ops;                // 0 point move, 1 G81, 2 G83, 3 G80, 4 5.AUTO, 5 tool up
  std::vector<std::vector<int>> holes;  // the points each drill op picks
  std::vector<int> targets;            // the point (or -1..-4 a box corner) of each point move
};

Plan make_plan(std::uint64_t seed) {
  std::mt19937_64 g(seed);
  auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  auto pick = [&](int n) { return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(g)); };
  Plan p;
  p.cfg = pick(2) == 0 ? "CAM-1.CFG" : "MILLINCH.CFG";
  p.changed_only = pick(2) == 0;
  p.incremental = pick(5) == 0;
  p.bx = static_cast<float>(std::round(uni(0, 30)));
  p.by = static_cast<float>(std::round(uni(0, 20)));
  p.bw = static_cast<float>(std::round(uni(24, 50)));
  p.bh = static_cast<float>(std::round(uni(20, 35)));
  while (p.points.size() < 3) {
    const double x = std::round(uni(p.bx + 4, p.bx + p.bw - 4)), y = std::round(uni(p.by + 4, p.by + p.bh - 4));
    bool apart = true;
    for (const auto& h : p.points) apart = apart && std::hypot(h.x - x, h.y - y) > 3;
    if (apart) p.points.push_back({x, y, 0});
  }
  const int n = 4 + pick(4);
  for (int k = 0; k < n; ++k) {
    const int op = pick(6);
    p.ops.push_back(op);
    std::vector<int> hs;
    if (op == 1 || op == 2) {
      for (int i = 0; i < 3; ++i)
        if (pick(2) == 0) hs.push_back(i);
      if (hs.empty()) hs.push_back(pick(3));
    }
    p.holes.push_back(hs);
    p.targets.push_back(pick(7) - 4);  // -4..-1 a corner, 0..2 a point
  }
  return p;
}

std::string describe(std::uint64_t seed, const Plan& p) {
  static const char* names[] = {"point move", "G81", "G83", "G80", "5.AUTO", "tool up"};
  std::ostringstream o;
  o << "seed " << seed << ": " << p.cfg << (p.changed_only ? ", changed coordinates only" : "")
    << (p.incremental ? ", incremental" : "") << "; box " << p.bx << "," << p.by << " " << p.bw << "x" << p.bh
    << "; ops";
  for (std::size_t k = 0; k < p.ops.size(); ++k) o << " " << names[p.ops[k]];
  return o.str();
}
}  // namespace

TEST_F(GeneratedSequences, BetweenCommandsTheProgramStatesWhatTheControlCannotKnow) {
  const int cases = testsupport::generated_cases(40, 4);
  const std::uint64_t seed0 = testsupport::generated_seed(4100);
  int failed = 0;
  for (int c = 0; c < cases && failed < 3; ++c) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(c);
    const Plan p = make_plan(seed);
    const std::string trace = describe(seed, p);
    SCOPED_TRACE(trace);
    TearDown();
    SetUp();
    const float x0 = p.bx, y0 = p.by, x1 = p.bx + p.bw, y1 = p.by + p.bh;
    std::vector<Eva> d = {line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1), line(x0, y1, x0, y0)};
    for (const auto& h : p.points) d.push_back(point(static_cast<float>(h.x), static_cast<float>(h.y)));
    draw(d);
    view(0, 0, 90, 65);
    open_job(p.cfg);
    if (p.changed_only) NCMOD.ICORCLN = 1;
    if (p.incremental) NCMOD.IABINC = 0;
    const bool inch = std::string(p.cfg) == "MILLINCH.CFG";
    const double start_feed = inch ? 8 : 200;
    for (std::size_t k = 0; k < p.ops.size(); ++k) {
      int16_t ir = -5;
      switch (p.ops[k]) {
        case 0: {
          tool_up();
          const int t = p.targets[k];
          const float cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
          if (t >= 0)
            EXPECT_EQ(point_move(static_cast<float>(p.points[static_cast<std::size_t>(t)].x),
                                 static_cast<float>(p.points[static_cast<std::size_t>(t)].y)),
                      0);
          else  // a side picked near the corner
            EXPECT_EQ(point_move(cx[-t - 1] + 0.1f * (cx[(-t) % 4] - cx[-t - 1]),
                                 cy[-t - 1] + 0.1f * (cy[(-t) % 4] - cy[-t - 1])),
                      0);
          break;
        }
        case 1:
        case 2: {
          const bool peck = p.ops[k] == 2;
          const drill::Params& dp = drill::params();
          const bool ask = !(dp.f > 0.0f) || (peck && !(dp.q > 0.0f));
          // R and F; the peck Q for G83.
          std::string params = !ask ? std::string()
                               : inch ? "type 0.1\nkey enter\ntype 4\nkey enter"
                                      : "type 2\nkey enter\ntype 100\nkey enter";
          if (ask && peck) params += inch ? "\ntype 0.02\nkey enter" : "\ntype 0.5\nkey enter";
          std::vector<ncrules::Hole> hs;
          for (int i : p.holes[k]) hs.push_back(p.points[static_cast<std::size_t>(i)]);
          EXPECT_EQ(drill(peck ? "3" : "2", hs, params), 27);
          break;
        }
        case 3:
          feed("type 9\nkey esc");
          DRILLCYC(ir);
          break;
        case 4:
          EXPECT_EQ(auto_chain(x0 + 0.5f * (x1 - x0), y0, x0 + 0.8f * (x1 - x0), y0), 0);
          break;
        default: tool_up(); break;
      }
    }
    std::vector<std::string> tap = finish();
    std::map<long, std::string> text;  // block number -> line
    for (auto& l : tap) {
      const auto g = l.find("G98");
      if (g != std::string::npos) l.replace(g, 3, "G99");
      if (l.size() > 1 && l[0] == 'N') text[std::atol(l.c_str() + 1)] = l;
    }
    std::size_t lines = 0;
    while (lines < 10 && !nc::blank(NCMOD.NCLINE[lines])) ++lines;
    {
      std::ofstream out(dir_ / "ANY.NGC", std::ios::binary);
      for (std::size_t k = 0; k < tap.size(); ++k) {
        if (k == lines) out << (inch ? "G90 G00 X-0.3 Y1.9 Z-0.2\n" : "G90 G00 X-7.3 Y11.9 Z-2.2\n");
        out << tap[k] << "\n";
      }
    }
    const rs274::Result r = rs274::run(dir_ / "ANY.NGC");
    std::vector<std::string> bad;
    for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
    // A pick passes over an entity already picked: a drill command may take another of the points
    // than the one aimed at. Any point may be a hole.
    auto at_hole = [&](double x, double y) {
      for (const auto& h : p.points)
        if (std::hypot(x - h.x, y - h.y) < 1e-3) return true;
      return false;
    };
    auto cycle_block = [&](long n) {
      const auto it = text.find(n);
      if (it == text.end()) return false;
      for (const char* w : {"G73", "G81", "G82", "G83", "G84", "G85", "G86", "G87", "G88", "G89"})
        if (it->second.find(w) != std::string::npos) return true;
      // A hole of a series in modal words: no motion word, a cycle in force.
      return it->second.find('G') == std::string::npos;
    };
    const double tol = inch ? 1e-5 : 1e-4;
    for (std::size_t i = 0; i < r.moves.size(); ++i) {
      const auto& m = r.moves[i];
      if (m.block < 0) continue;  // the line that puts the machine at its unknown start
      const std::string at = ncrules::detail::at(i, m);
      const double len = std::hypot(m.x1 - m.x0, m.y1 - m.y0, m.z1 - m.z0);
      if (len < 1e-7 && !cycle_block(m.block)) bad.push_back("a block that moves nothing: " + at);
      if (p.incremental) continue;
      const bool in_plane = std::hypot(m.x1 - m.x0, m.y1 - m.y0) > 1e-6;
      if (m.motion == 0 && in_plane && !at_hole(m.x1, m.y1) &&
          (m.z0 < NCMOD.ZCLEAR - tol || m.z1 < NCMOD.ZCLEAR - tol))
        bad.push_back("a rapid in the plane below the clearance: " + at);
      const bool cycle_feed = !in_plane && at_hole(m.x1, m.y1) && cycle_block(m.block);
      if (m.motion != 0 && !cycle_feed && std::fabs(m.feed - start_feed) > 1e-6)
        bad.push_back("a cut at the feed " + std::to_string(m.feed) + ": " + at);
    }
    if (!bad.empty()) ++failed;
    EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
  }
}
