// Jobs that cut a path the package drew itself: a pocket's roughing path (on the path layer,
// dashed jumps between its stretches) cut with 5.AUTO or 9.CUTALL and then the plate's outline,
// and an offset ring around the outline; each program run by LinuxCNC's interpreter and held to
// the machinist's rules, the cuts tracing the drawn entities in the order the chain joins them.
#include "core/ends.h"
#include "drafting/offset.h"
#include "job_fixture.h"
#include "machining/pocket_command.h"
#include "machining/toolmove.h"

using namespace ncjobs;

namespace {
class PathJobs : public InterpretedJobTest {};

// The plate's outline, counter-clockwise from (20,10).
const std::vector<Eva> kOutline = {line(20, 10, 80, 10), line(80, 10, 80, 50), line(80, 50, 20, 50),
                                   line(20, 50, 20, 10)};
// A recess inside it, pocketed before the outline is cut.
const std::vector<Eva> kRecess = {line(30, 20, 70, 20), line(70, 20, 70, 40), line(70, 40, 30, 40),
                                  line(30, 40, 30, 20)};

int16_t type_of(const Eva& e) { return fld::nint16(EV(e, 7)); }

struct Ends {
  double sx, sy, ex, ey;
};
Ends ends_of(const Eva& e) {
  float a, b, c, d, f, g;
  ENTEND(e, a, b, c, d, f, g);
  return {a, b, d, f};
}
bool on_entity(const Eva& e, double x, double y, double tol) {
  const Ends p = ends_of(e);
  if (type_of(e) == ENT_ARC) {
    const double r = arc_radius(e);
    return std::fabs(std::hypot(x - arc_cx(e), y - arc_cy(e)) - r) <= tol;
  }
  const double dx = p.ex - p.sx, dy = p.ey - p.sy, len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((x - p.sx) * dx + (y - p.sy) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - (p.sx + t * dx), y - (p.sy + t * dy)) <= tol;
}

// The entities walked from (x, y) by touching ends, the first one the entity the first cut
// (x, y) -> (nx, ny) lies on: the solid ones as pieces in travel order, the dashed ones skipped
// (the tool goes over them at the clearance). `used` counts the entities walked.
std::vector<ncjudge::Piece> walk(const std::vector<Eva>& recs, double x, double y, double nx, double ny,
                                 std::size_t& used) {
  std::vector<ncjudge::Piece> out;
  std::vector<bool> done(recs.size(), false);
  used = 0;
  for (bool first = true;; first = false) {
    bool found = false;
    for (std::size_t i = 0; i < recs.size() && !found; ++i) {
      if (done[i]) continue;
      const Eva& e = recs[i];
      Ends p = ends_of(e);
      bool forward = std::hypot(p.sx - x, p.sy - y) < 2e-3;
      const bool backward = std::hypot(p.ex - x, p.ey - y) < 2e-3;
      if (!forward && !backward) continue;
      if (first && !on_entity(e, (x + nx) / 2, (y + ny) / 2, 2e-3)) continue;
      if (forward && backward && first) forward = std::hypot(p.ex - nx, p.ey - ny) < std::hypot(p.sx - nx, p.sy - ny) ||
                                                  type_of(e) != ENT_ARC;
      if (!forward) std::swap(p.sx, p.ex), std::swap(p.sy, p.ey);
      done[i] = true;
      ++used;
      found = true;
      if (line_style(e) != 2.0f) {
        ncjudge::Piece q{p.sx, p.sy, p.ex, p.ey};
        if (type_of(e) == ENT_ARC) {
          q.arc = true;
          q.cx = arc_cx(e);
          q.cy = arc_cy(e);
          // ENTEND gives the ends in the stored sense: counter-clockwise unless the travel is -1.
          const int stored = direction(e) < 0 ? -1 : 1;
          q.sense = forward ? stored : -stored;
        }
        out.push_back(q);
      }
      x = p.ex, y = p.ey;
    }
    if (!found) return out;
  }
}

// The first cutting move from index k on.
std::size_t next_cut(const std::vector<rs274::Move>& m, std::size_t k) {
  for (; k < m.size(); ++k)
    if (m[k].motion >= 2 || (m[k].motion == 1 && std::hypot(m[k].x1 - m[k].x0, m[k].y1 - m[k].y0) > 0.001)) return k;
  return m.size();
}

std::vector<Eva> path_layer() {
  std::vector<Eva> v;
  for (int n = 1; n <= ENTDAT.NUMENT; ++n) {
    const Eva e = testsupport::rec(n);
    if (EV(e, 7) > 0.0f && EV(e, 8) == 1002.0f) v.push_back(e);
  }
  return v;
}

// An end of the open path: the entity there and its two ends, that end first.
bool path_end(const std::vector<Eva>& recs, Eva& e, Ends& p) {
  for (const Eva& r : recs) {
    Ends q = ends_of(r);
    for (int side = 0; side < 2; ++side) {
      const double x = side ? q.ex : q.sx, y = side ? q.ey : q.sy;
      int touching = 0;
      for (const Eva& o : recs) {
        const Ends w = ends_of(o);
        touching += std::hypot(w.sx - x, w.sy - y) < 2e-3;
        touching += std::hypot(w.ex - x, w.ey - y) < 2e-3;
      }
      if (touching == 1) {
        if (side) std::swap(q.sx, q.ex), std::swap(q.sy, q.ey);
        e = r;
        p = q;
        return true;
      }
    }
  }
  return false;
}
}  // namespace

TEST_F(PathJobs, PocketThenOutline) {
  struct Case {
    const char* name;
    bool manual;  // MANUAL makes the recess's own lines the path
    bool cut_all;
  };
  const Case cases[] = {{"auto pocket, 5.AUTO", false, false},
                        {"manual pocket, 5.AUTO", true, false},
                        {"manual pocket, 9.CUTALL", true, true}};
  for (const MillFormat& f : kMillFormats) {
    for (const Case& c : cases) {
      const std::string trace = std::string(f.cfg) + ", " + c.name;
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      std::vector<Eva> d = kOutline;
      d.insert(d.end(), kRecess.begin(), kRecess.end());
      draw(d);
      view(0, 0, 90, 60);
      if (c.manual) {
        feed("type 2");
        pick(50, 20);
        feed("type 1\nkey esc\ntype 10\nkey enter");
      } else {
        feed("type 1");
        pick(50, 20);
        feed("type 1\ntype 10\nkey enter\ntype 50\nkey enter\ntype 0.5\nkey enter\nkey esc");
      }
      int16_t st = -5;
      POCKET(st);
      script::queue().clear();
      const std::vector<Eva> path = path_layer();
      ASSERT_FALSE(path.empty());
      open_job(f.cfg);
      Ends start{};
      if (c.cut_all) {
        // 9.CUTALL takes the chains nearest first (here the outline, then the path): the
        // judge follows the chains in the order the moves take them.
        feed("type 1");
        int16_t ir = -5;
        CLEARPASS(ir);
        script::queue().clear();
        EXPECT_EQ(ir, 0);
      } else {
        Eva e{};
        Ends& p = start;
        ASSERT_TRUE(path_end(path, e, p));
        EXPECT_EQ(auto_chain(static_cast<float>(p.sx + 0.5 * (p.ex - p.sx)), static_cast<float>(p.sy + 0.5 * (p.ey - p.sy)),
                             static_cast<float>(p.sx + 0.9 * (p.ex - p.sx)), static_cast<float>(p.sy + 0.9 * (p.ey - p.sy))),
                  0);
        EXPECT_EQ(auto_chain(50, 10, 70, 10), 0);
      }
      EXPECT_EQ(tool_up(), 0);
      const auto tap = finish();
      const rs274::Result r = rs274::run(dir_ / "PART.TAP");
      // The drawn order: the chain the first cut starts, then the other from where its first
      // cut starts.
      std::vector<ncjudge::Piece> want;
      std::size_t k = next_cut(r.moves, 0);
      std::size_t used_all = 0;
      std::vector<Eva> all = path;  // the recess's lines too where AUTO keeps them: left uncut
      all.insert(all.end(), kOutline.begin(), kOutline.end());
      for (int chain = 0; chain < 2 && k < r.moves.size(); ++chain) {
        std::size_t used = 0;
        // The pocket's chain is picked at its end, where a dashed jump may lead to the first cut.
        const bool picked = chain == 0 && !c.cut_all;
        auto p = picked ? walk(all, start.sx, start.sy, start.ex, start.ey, used)
                        : walk(all, r.moves[k].x0, r.moves[k].y0, r.moves[k].x1, r.moves[k].y1, used);
        used_all += used;
        want.insert(want.end(), p.begin(), p.end());
        // The next chain: the entities not walked, its first cut after this chain's pieces.
        std::size_t cuts;
        cuts = p.size();  // one block a piece here: lines and short arcs
        for (std::size_t n = 0; n < cuts && k < r.moves.size(); ++n) k = next_cut(r.moves, k + 1);
      }
      EXPECT_EQ(used_all, path.size() + kOutline.size()) << "not every drawn entity is cut\n" << ncjudge::text(tap);
      ncrules::Limits l;
      l.clearance = NCMOD.ZCLEAR;
      l.max_sweep = f.max_sweep;
      l.tol = rules_tol(f);
      const auto bad = ncjudge::judge(tap, r, want, {}, l);
      EXPECT_TRUE(bad.empty()) << trace << "\n" << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
    }
  }
}

TEST_F(PathJobs, OffsetRingAroundTheOutline) {
  // The outline offset 5 outside (corner arcs) and 3 inside, the ring picked on its bottom side
  // and cut whole.
  struct Case {
    const char* name;
    float dist;
    int16_t side;
    float pick_y;
  };
  const Case cases[] = {{"outside", 5.0f, -1, 5.0f}, {"inside", 3.0f, 1, 13.0f}};
  for (const MillFormat& f : kMillFormats) {
    for (const Case& c : cases) {
      const std::string trace = std::string(f.cfg) + ", " + c.name;
      SCOPED_TRACE(trace);
      TearDown();
      SetUp();
      draw(kOutline);
      view(0, 0, 90, 60);
      SLCTPTR.NUMPTR = 4;
      for (int16_t i = 0; i < 4; ++i) SLCTPTR.IPTRS[static_cast<std::size_t>(i)] = static_cast<int16_t>(i + 1);
      SLCTPTR.CLOSYN = 'Y';
      int16_t st = 1;
      OFFCHAIN(c.dist, c.side, st, 0.0f);
      ASSERT_EQ(st, 0);
      SLCTPTR.NUMPTR = 0;
      std::vector<Eva> ring;
      for (int n = 5; n <= ENTDAT.NUMENT; ++n) ring.push_back(testsupport::rec(n));
      // The ring alone in the drawing, so that the chain follows it and nothing else.
      draw(ring);
      open_job(f.cfg);
      EXPECT_EQ(auto_chain(50, c.pick_y, 70, c.pick_y), 0);
      EXPECT_EQ(tool_up(), 0);
      const auto tap = finish();
      const rs274::Result r = rs274::run(dir_ / "PART.TAP");
      const std::size_t k = next_cut(r.moves, 0);
      ASSERT_LT(k, r.moves.size()) << ncjudge::text(tap);
      std::size_t used = 0;
      const auto want = walk(ring, r.moves[k].x0, r.moves[k].y0, r.moves[k].x1, r.moves[k].y1, used);
      EXPECT_EQ(used, ring.size()) << ncjudge::text(tap);
      ncrules::Limits l;
      l.clearance = NCMOD.ZCLEAR;
      l.max_sweep = f.max_sweep;
      l.tol = rules_tol(f);
      const auto bad = ncjudge::judge(tap, r, want, {}, l);
      EXPECT_TRUE(bad.empty()) << trace << "\n" << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
    }
  }
}
