// A generated profile and tool drawn as records turned to any angle and put anywhere, taken into
// the roughing's working frame as the command takes them, roughed, and the path brought back
// into the judge's frame.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/records.h"
#include "judge.h"
#include "machining/lathe_command.h"
#include "profiles.h"

namespace lathegen {

// Where the drawing holds the judge's frame: turned by `angle` about the origin, then moved.
struct Placement {
  double angle = 0.0, dx = 0.0, dy = 0.0;
  lathejudge::Pt at(double x, double y) const {
    const double c = std::cos(angle), s = std::sin(angle);
    return {c * x - s * y + dx, s * x + c * y + dy};
  }
};

// A piece as a drawing holds it: a line stored either way round (its direction word says which
// way it is travelled), an arc counter-clockwise with the word -1 when travelled clockwise.
inline Eva record(const Piece& p, const Placement& at, bool stored_backwards, double shift_x = 0.0) {
  Eva e{};
  if (!p.arc) {
    const lathejudge::Pt a = at.at(p.x1 + shift_x, p.y1), b = at.at(p.x2 + shift_x, p.y2);
    const lathejudge::Pt& s = stored_backwards ? b : a;
    const lathejudge::Pt& f = stored_backwards ? a : b;
    e = make_line(static_cast<float>(s.x), static_cast<float>(s.y), static_cast<float>(f.x),
                  static_cast<float>(f.y));
    direction(e) = stored_backwards ? -1.0f : 1.0f;
  } else {
    const lathejudge::Pt c = at.at(p.cx + shift_x, p.cy);
    const bool ccw = p.a1 > p.a0;
    double lo = (ccw ? p.a0 : p.a1) + at.angle, hi = (ccw ? p.a1 : p.a0) + at.angle;
    const double turn = 2.0 * kPi;
    if (std::fabs(hi - lo - turn) < 1.0E-9) {  // a full circle, as drawn: 0 to 2 pi
      lo = 0.0;
      hi = turn;
    } else {
      while (lo < 0.0) lo += turn, hi += turn;
      while (lo >= turn) lo -= turn, hi -= turn;
    }
    arc_cx(e) = static_cast<float>(c.x);
    arc_cy(e) = static_cast<float>(c.y);
    arc_radius(e) = static_cast<float>(p.r);
    arc_start(e) = static_cast<float>(lo);
    arc_end(e) = static_cast<float>(hi);
    set_type(e, ENT_ARC);
    direction(e) = ccw ? 1.0f : -1.0f;
  }
  layer_no(e) = 1;
  line_style(e) = 1.0f;
  colour_no(e) = 7;
  return e;
}

// The moves of a path in the judge's frame: `origin` is where the judge's origin lies in the
// working frame.
inline std::vector<lathejudge::Move> moves(const std::vector<Eva>& path, double ox, double oy) {
  std::vector<lathejudge::Move> out;
  for (const Eva& e : path) {
    if (type_whole(e) != ENT_LINE) continue;
    out.push_back(
        {{line_x1(e) - ox, line_y1(e) - oy}, {line_x2(e) - ox, line_y2(e) - oy}, line_style(e) > 1.5f});
  }
  return out;
}

struct Run {
  lathe::Rough rough;
  std::vector<lathejudge::Move> path;
};

// The roughing job of the profile and the tool (its reference point put beside the profile),
// the drawing held by `at`; `origin` where the judge's origin lies in the working frame.
inline lathe::Roughing job(const Profile& prof, const std::vector<Piece>& tool, const Placement& at, Gen& g,
                           lathejudge::Pt& origin) {
  lathe::Roughing w;
  const lathejudge::Pt s = at.at(prof.length, 0.0), e = at.at(0.0, 0.0);
  const double len = std::hypot(s.x - e.x, s.y - e.y);
  const Mat4 m = lathe::frame((s.x - e.x) / len, (s.y - e.y) / len);
  auto into = [&](Eva r) {
    lathe::to_frame(r, m);
    return r;
  };
  for (const Piece& p : prof.pieces) w.shape.push_back(into(record(p, at, g.coin())));
  const double tx = prof.length + 30.0;  // the tool beside the profile, its tip on the axis
  for (const Piece& p : tool) w.tool.push_back(into(record(p, at, g.coin(), tx)));
  auto frame_point = [&](double x, double y) {
    Eva r{};
    const lathejudge::Pt q = at.at(x, y);
    point_x(r) = static_cast<float>(q.x);
    point_y(r) = static_cast<float>(q.y);
    set_type(r, ENT_POINT);
    r = into(r);
    return lathejudge::Pt{point_x(r), point_y(r)};
  };
  const lathejudge::Pt ref = frame_point(tx, 0.0), fs = frame_point(prof.length, 0.0),
                       fe = frame_point(0.0, 0.0);
  w.rx = static_cast<float>(ref.x);
  w.ry = static_cast<float>(ref.y);
  w.start_y = static_cast<float>(fs.y);
  w.d = fs.x < fe.x ? 1.0f : -1.0f;
  w.vy = -1.0f;
  w.ymax = static_cast<float>(fs.y);
  w.ymin = static_cast<float>(fs.y - prof.depth);
  origin = fe;
  return w;
}

// The profile roughed in cuts `distance` apart; the path in the judge's frame.
inline Run rough(const Profile& prof, const std::vector<Piece>& tool, double distance, const Placement& at,
                 Gen& g) {
  lathejudge::Pt origin{};
  const lathe::Roughing w = job(prof, tool, at, g, origin);
  Run run;
  run.rough = lathe::rough(w, static_cast<float>(distance));
  run.path = moves(run.rough.path, origin.x, origin.y);
  return run;
}

// One generated case of a seed: a profile, a tool of the kind, a distance between cuts and a
// placement in the drawing, all drawn from the seed; roughed and judged. The findings are empty
// when the case passes.
struct Outcome {
  std::string family;
  lathejudge::Findings findings;
};
// `hollows` draws the profile with hollows in its floor (hollow_profile).
inline Outcome generated_case(std::uint64_t seed, Tool kind, double tol = 0.015, bool hollows = false) {
  Gen g(seed);
  const Profile prof = hollows ? hollow_profile(g) : profile(g);
  const std::vector<Piece> tl = tool(kind, g);
  // A round insert cuts no deeper than its radius; the others take any depth of cut.
  const double distance = g.uniform(0.3, kind == Tool::round ? std::min(2.5, tl[0].r) : 2.5);
  Placement at;
  at.angle = g.uniform(-kPi, kPi);
  at.dx = g.uniform(-50.0, 50.0);
  at.dy = g.uniform(-50.0, 50.0);
  const Run run = rough(prof, tl, distance, at, g);
  std::ostringstream family;
  family << tool_name(kind) << ", cuts " << distance << " apart, turned " << at.angle << ": " << prof.family;
  // Coverage is judged to a roughing allowance: where a pointed insert meets a cove near the
  // top, or the last level sits above a round bottom, the levels leave thin remnants that the
  // finishing cut takes.
  constexpr double kAllowance = 0.5;
  Outcome out{family.str(), lathejudge::judge(prof.pieces, tl, run.path, tol, kAllowance)};
  if (run.rough.refusal != lathe::Refusal::none && run.rough.refusal != lathe::Refusal::contour)
    out.findings.push_back("refused for another reason than the contour");
  return out;
}

}  // namespace lathegen
