// Generated turned profiles and lathe tools, in the judge's frame: the profile runs from its
// start S (L, 0) down into the stock below the X axis and back up to its end E (0, 0); a tool
// lies on and above its reference point at the origin. Each side of the profile steps down by
// walls, slopes, rounded edges and coves, with shoulders and fillets between; the bottom is a
// floor, a floor with a groove, one arc, or the sides meeting in a point.
#pragma once
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "judge.h"

namespace lathegen {
using lathejudge::Piece;

constexpr double kPi = 3.14159265358979323846;

enum class Tool { insert80, insert55, insert35, groover, round };
inline const char* tool_name(Tool t) {
  switch (t) {
    case Tool::insert80: return "80-degree insert";
    case Tool::insert55: return "55-degree insert";
    case Tool::insert35: return "35-degree insert";
    case Tool::groover: return "groover";
    case Tool::round: return "round insert";
  }
  return "";
}

struct Profile {
  std::vector<Piece> pieces;  // in travel order, S to E
  double length = 0.0;        // L
  double depth = 0.0;         // the deepest point below the axis
  std::string family;         // what was drawn, for the report of a failure
};

class Gen {
 public:
  explicit Gen(std::uint64_t seed) : rng_(seed) {}
  double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool coin() { return pick(2) == 1; }
  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

// One side stepping down from (0, 0) to the left, to depth h; its pieces in travel order.
inline std::vector<Piece> side(Gen& g, double h, std::string& family) {
  std::vector<Piece> out;
  const int steps = 1 + g.pick(3);
  std::vector<double> cut = {0.0, h};
  for (int k = 1; k < steps; ++k) cut.push_back(g.uniform(0.15, 0.85) * h);
  std::sort(cut.begin(), cut.end());
  double x = 0.0, y = 0.0;
  for (int k = 0; k < steps; ++k) {
    const double dh = cut[static_cast<std::size_t>(k + 1)] - cut[static_cast<std::size_t>(k)];
    if (k > 0) {
      const double w = g.uniform(0.0, 5.0);
      if (w > 0.3) {
        out.push_back(lathejudge::line(x, y, x - w, y));
        x -= w;
        family += " shoulder";
      }
    }
    switch (dh < 0.05 ? 0 : g.pick(5)) {  // a step too small to shape is a wall
      case 0:                             // a wall
        out.push_back(lathejudge::line(x, y, x, y - dh));
        family += " wall";
        y -= dh;
        break;
      case 1: {  // a slope
        const double dx = dh * std::tan(g.uniform(10.0, 70.0) * kPi / 180.0);
        out.push_back(lathejudge::line(x, y, x - dx, y - dh));
        family += " slope";
        x -= dx, y -= dh;
        break;
      }
      case 2:  // a rounded edge: level at its top, upright at its foot
        out.push_back(lathejudge::arc(x, y - dh, dh, kPi / 2.0, kPi));
        family += " round";
        x -= dh, y -= dh;
        break;
      case 3:  // a cove: upright at its top, level at its foot
        out.push_back(lathejudge::arc(x - dh, y, dh, 0.0, -kPi / 2.0));
        family += " cove";
        x -= dh, y -= dh;
        break;
      default: {  // a wall with a fillet into what follows
        const double r = g.uniform(0.2, 0.5) * dh;
        out.push_back(lathejudge::line(x, y, x, y - (dh - r)));
        out.push_back(lathejudge::arc(x - r, y - (dh - r), r, 0.0, -kPi / 2.0));
        family += " fillet";
        x -= r, y -= dh;
        break;
      }
    }
  }
  return out;
}

inline Piece mirrored(const Piece& p) {
  if (!p.arc) return lathejudge::line(-p.x1, p.y1, -p.x2, p.y2);
  return lathejudge::arc(-p.cx, p.cy, p.r, kPi - p.a0, kPi - p.a1);
}
inline Piece reversed(const Piece& p) {
  if (!p.arc) return lathejudge::line(p.x2, p.y2, p.x1, p.y1);
  return lathejudge::arc(p.cx, p.cy, p.r, p.a1, p.a0);
}
inline Piece shifted(const Piece& p, double dx) {
  if (!p.arc) return lathejudge::line(p.x1 + dx, p.y1, p.x2 + dx, p.y2);
  return lathejudge::arc(p.cx + dx, p.cy, p.r, p.a0, p.a1);
}

// The profile of side A, the bottom (travelled from x = width to 0 at side A's foot) and side B,
// laid end to end; its family named after the three.
inline Profile joined(const std::vector<Piece>& a, const std::string& fa, const std::vector<Piece>& bottom,
                      double width, const std::string& fbot, const std::vector<Piece>& b,
                      const std::string& fb, double deepest) {
  Profile p;
  const double wa = a.empty() ? 0.0 : -lathejudge::finish(a.back()).x;
  const double wb = b.empty() ? 0.0 : -lathejudge::finish(b.back()).x;
  p.length = wa + width + wb;
  for (const Piece& q : a) p.pieces.push_back(shifted(q, p.length));
  for (const Piece& q : bottom) p.pieces.push_back(shifted(q, wb));
  for (auto it = b.rbegin(); it != b.rend(); ++it) p.pieces.push_back(reversed(mirrored(*it)));
  p.depth = deepest;
  p.family = fa + "; " + fbot + "; " + fb;
  return p;
}

inline Profile profile(Gen& g) {
  const double h = g.uniform(1.5, 12.0);
  std::string fa = "side A:", fb = "side B:";
  const std::vector<Piece> a = side(g, h, fa), b = side(g, h, fb);
  const double wa = a.empty() ? 0.0 : -lathejudge::finish(a.back()).x;
  const double wb = b.empty() ? 0.0 : -lathejudge::finish(b.back()).x;
  // The bottom, travelled from side A's foot to side B's.
  std::vector<Piece> bottom;
  std::string fbot;
  double width = 0.0, deepest = h;
  switch (g.pick(4)) {
    case 0:
      width = g.uniform(0.2, 12.0);
      bottom.push_back(lathejudge::line(width, -h, 0.0, -h));
      fbot = "floor";
      break;
    case 1: {
      const double l1 = g.coin() ? g.uniform(0.3, 5.0) : 0.0, l2 = g.coin() ? g.uniform(0.3, 5.0) : 0.0;
      const double hw = g.uniform(0.5, 4.0), c = g.uniform(0.0, hw);
      const double r = std::hypot(hw, c), t = std::atan2(c, hw);
      width = l1 + 2.0 * hw + l2;
      if (l1 > 0.0) bottom.push_back(lathejudge::line(width, -h, width - l1, -h));
      bottom.push_back(lathejudge::arc(l2 + hw, -h + c, r, -t, -kPi + t));
      if (l2 > 0.0) bottom.push_back(lathejudge::line(l2, -h, 0.0, -h));
      deepest = h + r - c;
      fbot = "floor with a one-arc groove";
      break;
    }
    case 2: {
      const double hw = g.uniform(0.5, 8.0), c = g.uniform(0.0, 2.0 * hw);
      const double r = std::hypot(hw, c), t = std::atan2(c, hw);
      width = 2.0 * hw;
      bottom.push_back(lathejudge::arc(hw, -h + c, r, -t, -kPi + t));
      deepest = h + r - c;
      fbot = "one-arc bottom";
      break;
    }
    default: fbot = "sides meeting"; break;
  }
  // Two walls meeting at the foot make a profile whose ends coincide, which has no axis: such
  // sides get a floor between them.
  if (wa + width + wb < 0.2) {
    width = g.uniform(0.2, 12.0);
    bottom.assign(1, lathejudge::line(width, -h, 0.0, -h));
    fbot = "floor";
  }
  return joined(a, fa, bottom, width, fbot, b, fb, deepest);
}

// A profile whose floor holds hollows that one cut across each level cannot follow: two
// grooves side by side, the ridge between them at the floor or lower, or a groove wider at its
// bottom than at its mouth (a neck above a wider groove), one wall or both leaning out under
// the floor. Its sides are drawn as the other profiles' are.
inline Profile hollow_profile(Gen& g) {
  const double h = g.uniform(1.5, 12.0);
  std::string fa = "side A:", fb = "side B:";
  const std::vector<Piece> a = side(g, h, fa), b = side(g, h, fb);
  // The bottom, travelled from side A's foot (x = width) to side B's (x = 0) at y = -h.
  std::vector<Piece> bottom;
  std::string fbot;
  double width = 0.0, deepest = h;
  const double l1 = g.uniform(0.3, 4.0), l2 = g.uniform(0.3, 4.0);
  auto to = [&](double& x, double& y, double nx, double ny) {
    bottom.push_back(lathejudge::line(x, y, nx, ny));
    x = nx, y = ny;
  };
  if (g.coin()) {
    const double w1 = g.uniform(0.5, 6.0), d1 = g.uniform(0.5, 4.0), w2 = g.uniform(0.5, 6.0),
                 d2 = g.uniform(0.5, 4.0), r = g.uniform(0.3, 4.0);
    const double drop = g.coin() ? g.uniform(0.05, 0.8) * std::min(d1, d2) : 0.0;
    width = l1 + w1 + r + w2 + l2;
    double x = width, y = -h;
    to(x, y, width - l1, -h);
    to(x, y, x, -h - d1);
    to(x, y, x - w1, y);
    to(x, y, x, -h - drop);
    to(x, y, x - r, y);
    to(x, y, x, -h - d2);
    to(x, y, x - w2, y);
    to(x, y, x, -h);
    to(x, y, 0.0, -h);
    deepest = h + std::max(d1, d2);
    fbot = drop > 0.0 ? "floor with two grooves, the ridge between them lower" : "floor with two grooves";
  } else {
    const double wm = g.uniform(0.8, 6.0), gd = g.uniform(0.8, 4.0);
    double e1 = g.coin() ? g.uniform(0.2, 2.0) : 0.0, e2 = g.coin() ? g.uniform(0.2, 2.0) : 0.0;
    if (e1 == 0.0 && e2 == 0.0) e1 = g.uniform(0.2, 2.0);
    width = l1 + wm + l2;
    double x = width, y = -h;
    to(x, y, width - l1, -h);
    to(x, y, x + e1, -h - gd);
    to(x, y, l2 - e2, y);
    to(x, y, l2, -h);
    to(x, y, 0.0, -h);
    deepest = h + gd;
    fbot = "floor with a groove wider below its mouth";
  }
  return joined(a, fa, bottom, width, fbot, b, fb, deepest);
}

// The tool's outline about its reference point; a point of the outline is the reference.
inline std::vector<Piece> tool(Tool t, Gen& g) {
  std::vector<Piece> out;
  auto tipped = [&](double angle, double e, double w, double h) {
    const double half = angle / 2.0 * kPi / 180.0;
    const double ex = e * std::sin(half), ey = e * std::cos(half), s = std::max(ex, w / 2.0);
    const double pts[][2] = {{0, 0}, {-ex, ey}, {-s, ey}, {-s, h}, {s, h}, {s, ey}, {ex, ey}, {0, 0}};
    for (int k = 0; k + 1 < 8; ++k)
      if (std::hypot(pts[k + 1][0] - pts[k][0], pts[k + 1][1] - pts[k][1]) > 1.0E-3)
        out.push_back(lathejudge::line(pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1]));
  };
  switch (t) {
    case Tool::insert80: tipped(80, g.uniform(4.0, 7.0), g.uniform(6.0, 10.0), 25); break;
    case Tool::insert55: tipped(55, g.uniform(5.0, 8.0), g.uniform(6.0, 10.0), 25); break;
    case Tool::insert35: tipped(35, g.uniform(6.0, 10.0), g.uniform(5.0, 8.0), 25); break;
    case Tool::groover: {
      const double w = g.uniform(1.5, 4.0);
      out = {lathejudge::line(0, 0, w, 0), lathejudge::line(w, 0, w, 20), lathejudge::line(w, 20, 0, 20),
             lathejudge::line(0, 20, 0, 0)};
      break;
    }
    case Tool::round: {
      const double r = g.uniform(0.8, 4.0);
      out = {lathejudge::arc(0, r, r, -kPi / 2.0, 1.5 * kPi)};
      break;
    }
  }
  return out;
}

}  // namespace lathegen
