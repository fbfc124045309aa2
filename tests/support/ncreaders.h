// Readers of the tests' own for the output formats that are not G code: the conversational
// control, the one-axis-per-line word-format control, the plotter and the step indexer. Each is
// written from what the README and the format descriptions say such a controller does with the
// program, never from the writers, and turns a program into the plain move list that
// tests/support/rs274.h gives for G code, so that one set of machining rules judges them all. A
// line the controller would not take is an error text, as the interpreter reports it.
#pragma once
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/rs274.h"

namespace ncreaders {

// Where the controller's axes stand when the program starts; NaN for an axis that no one has
// set (the program must state it before it moves with it).
struct Start {
  double x = 0, y = 0, z = std::numeric_limits<double>::quiet_NaN();
};

namespace detail {
inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

inline std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// A signed number at text[i...], with the given decimal mark; false when none is there.
inline bool number(const std::string& t, std::size_t& i, char mark, double& v) {
  std::string s;
  while (i < t.size() && t[i] == ' ') ++i;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) s += t[i++];
  while (i < t.size() && t[i] == ' ') ++i;
  bool digits = false;
  while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == mark)) {
    digits = digits || std::isdigit(static_cast<unsigned char>(t[i]));
    s += t[i] == mark ? '.' : t[i];
    ++i;
  }
  if (!digits) return false;
  v = std::strtod(s.c_str(), nullptr);
  return true;
}

struct Machine {
  double x, y, z;
  rs274::Result r;
  void go(int motion, double nx, double ny, double nz, double cx = 0, double cy = 0) {
    rs274::Move m;
    m.motion = motion;
    m.x0 = x, m.y0 = y, m.z0 = z;
    m.x1 = nx, m.y1 = ny, m.z1 = nz;
    m.cx = cx, m.cy = cy;
    r.moves.push_back(m);
    x = nx, y = ny, z = nz;
  }
  void error(const std::string& line, const std::string& why) { r.errors.push_back(why + ": " + line); }
};
}  // namespace detail

// The conversational control: one block a line, the block number first. "L" moves in a straight
// line to the X, Y, Z words given (IX, IY, IZ from where the tool is); "R FMAX" is at the rapid
// rate, "R F" at the cutting feed. "CC" sets the circle centre from X, Y (or IX, IY from where the
// tool is) and nothing else; "C" then runs on the circle to the X, Y given, "DR+" counter-clockwise,
// "DR-" clockwise. Numbers have decimal commas. BEGIN PGM, END PGM, TOOL CALL, STOP and M-only
// blocks move nothing; anything else stops the program.
inline rs274::Result convers(const std::vector<std::string>& lines, Start s = {}) {
  detail::Machine m{s.x, s.y, s.z, {}};
  m.r.ran = true;
  double ccx = std::numeric_limits<double>::quiet_NaN(), ccy = ccx;
  for (const std::string& raw : lines) {
    std::string t = detail::upper(detail::trim(raw));
    std::size_t i = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    t = detail::trim(t.substr(i));
    if (t.empty()) continue;
    auto word_is = [&](const char* w) { return t.rfind(w, 0) == 0; };
    if (word_is("BEGIN PGM") || word_is("END PGM") || word_is("TOOL CALL") || word_is("STOP") ||
        (t[0] == 'M' && t.size() > 1 && std::isdigit(static_cast<unsigned char>(t[1]))))
      continue;
    std::string kind;
    if (word_is("CC"))
      kind = "CC";
    else if (word_is("C ") || t == "C")
      kind = "C";
    else if (word_is("L ") || t == "L")
      kind = "L";
    else {
      m.error(raw, "not a block of this control");
      break;
    }
    std::size_t p = kind.size();
    double x = m.x, y = m.y, z = m.z;
    bool gx = false, gy = false, rapid = false, feed = false, ok = true;
    int dr = 0;
    while (p < t.size() && ok) {
      if (t[p] == ' ') {
        ++p;
        continue;
      }
      const bool inc =
          t[p] == 'I' && p + 1 < t.size() && (t[p + 1] == 'X' || t[p + 1] == 'Y' || t[p + 1] == 'Z');
      const std::size_t a = inc ? p + 1 : p;
      const char c = t[a];
      if (c == 'X' || c == 'Y' || c == 'Z') {
        std::size_t q = a + 1;
        double v = 0;
        if (!detail::number(t, q, ',', v)) {
          ok = false;
          break;
        }
        // An axis given twice (as a position and as a step) is no block of this control.
        if ((c == 'X' && gx) || (c == 'Y' && gy)) {
          ok = false;
          break;
        }
        if (c == 'X') x = inc ? m.x + v : v, gx = true;
        if (c == 'Y') y = inc ? m.y + v : v, gy = true;
        if (c == 'Z') {
          if (kind == "CC") ok = false;  // a centre has no Z
          z = inc ? m.z + v : v;
        }
        p = q;
      } else if (t.compare(p, 3, "DR+") == 0 || t.compare(p, 3, "DR-") == 0) {
        dr = t[p + 2] == '+' ? 1 : -1;
        p += 3;
      } else if (t.compare(p, 4, "FMAX") == 0) {
        rapid = true;
        p += 4;
      } else if (c == 'R' || c == 'M' || c == 'F') {
        // R0/RL/RR radius compensation words, M functions and a feed value.
        feed = feed || c == 'F';
        ++p;
        while (p < t.size() && t[p] != ' ') ++p;
      } else {
        ok = false;
      }
    }
    if (!ok) {
      m.error(raw, "a word this control does not take");
      break;
    }
    if (kind == "CC") {
      if (!gx || !gy) {
        m.error(raw, "a circle centre needs both axes");
        break;
      }
      ccx = x, ccy = y;
    } else if (kind == "C") {
      if (std::isnan(ccx) || dr == 0 || std::isnan(m.z)) {
        m.error(raw, "a circle without its centre, sense or height");
        break;
      }
      m.go(dr > 0 ? 3 : 2, x, y, m.z, ccx, ccy);
    } else {
      if ((gx || gy) && std::isnan(z)) {
        m.error(raw, "a move in the plane at no known height");
        break;
      }
      if (!gx && !gy && z == m.z) continue;
      m.go(rapid || !feed ? 0 : 1, x, y, z);
    }
  }
  return m.r;
}

// The word-format control runs one line at a time, the line number first: "GO" followed by one
// axis letter feeds that axis alone to the value given (absolute), "GOf" does it at the rapid
// rate; "ARC" is followed by the lines "XC=", "YC=" (the centre) and "A=" (the angle swept from
// where the tool is, "-" clockwise). "END" ends the program.
inline rs274::Result wordfmt(const std::vector<std::string>& lines, Start s = {}) {
  detail::Machine m{s.x, s.y, s.z, {}};
  m.r.ran = true;
  int arc = 0;  // lines of an arc still to come: 3 XC, 2 YC, 1 A
  double xc = 0, yc = 0;
  bool ended = false;
  for (const std::string& raw : lines) {
    if (ended) {
      m.error(raw, "after the end");
      break;
    }
    std::string t = detail::trim(raw);
    std::size_t i = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    if (i == 0) {
      m.error(raw, "a line without its number");
      break;
    }
    t = detail::trim(t.substr(i));
    double v = 0;
    auto value = [&](std::size_t from) {
      std::size_t q = from;
      return detail::number(t, q, '.', v) && detail::trim(t.substr(q)).empty();
    };
    bool ok = true;
    if (arc == 3 || arc == 2) {
      const char* label = arc == 3 ? "XC=" : "YC=";
      ok = t.rfind(label, 0) == 0 && value(3);
      (arc == 3 ? xc : yc) = v;
      --arc;
    } else if (arc == 1) {
      ok = t.rfind("A=", 0) == 0 && value(2) && !std::isnan(m.z);
      if (ok) {
        const double r = std::hypot(m.x - xc, m.y - yc);
        const double a = std::atan2(m.y - yc, m.x - xc) + v * 3.14159265358979323846 / 180.0;
        m.go(v < 0 ? 2 : 3, xc + r * std::cos(a), yc + r * std::sin(a), m.z, xc, yc);
      }
      arc = 0;
    } else if (t == "ARC") {
      arc = 3;
    } else if (t == "END") {
      ended = true;
    } else if (t.rfind("GO", 0) == 0) {
      const bool rapid = t.size() > 2 && t[2] == 'f';
      std::size_t a = rapid ? 3 : 2;
      while (a < t.size() && t[a] == ' ') ++a;
      const char c = a < t.size() ? t[a] : ' ';
      ok = (c == 'X' || c == 'Y' || c == 'Z') && value(a + 1);
      if (ok) {
        if (c != 'Z' && std::isnan(m.z)) {
          m.error(raw, "a move in the plane at no known height");
          break;
        }
        m.go(rapid ? 0 : 1, c == 'X' ? v : m.x, c == 'Y' ? v : m.y, c == 'Z' ? v : m.z);
      }
    } else {
      ok = false;
    }
    if (!ok) {
      m.error(raw, "not a line of this control");
      break;
    }
  }
  if (arc != 0) m.error("", "an arc without its lines");
  return m.r;
}

// The height of a lifted pen: above anything it could touch.
constexpr double kPenUp = 1000.0;

// The plotter: commands end with ";" (several may share a line). "PA x,y,z" moves to the point
// given, "PR x,y,z" by it, "PU x,y" lifts the pen (the tool, to kPenUp) where it stands and then
// travels to x, y,
// "arc_to_point:cw,X,i,x,Y,j,y" (or ":ccw") runs on the circle about the centre i, j from where
// the tool is to the end x, y. Numbers are whole plotter units, `units` to the millimetre. IN, SP
// and the queue commands move nothing.
inline rs274::Result plotter(const std::vector<std::string>& lines, double units, Start s = {}) {
  detail::Machine m{s.x, s.y, s.z, {}};
  m.r.ran = true;
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  std::size_t b = 0;
  while (b < all.size()) {
    std::size_t e = all.find_first_of(";\n", b);
    if (e == std::string::npos) e = all.size();
    const std::string cmd = detail::trim(all.substr(b, e - b));
    b = e + 1;
    if (cmd.empty()) continue;
    std::vector<double> v;
    std::vector<std::string> parts;
    {
      std::size_t q = 0;
      for (;;) {
        const std::size_t c = cmd.find(',', q);
        parts.push_back(cmd.substr(q, c == std::string::npos ? std::string::npos : c - q));
        if (c == std::string::npos) break;
        q = c + 1;
      }
    }
    auto numbers = [&](std::size_t from, std::size_t count, std::string first) {
      v.clear();
      parts[0] = first;
      if (parts.size() != from + count) return false;
      for (std::size_t k = from; k < parts.size(); ++k) {
        std::size_t q = 0;
        double d = 0;
        const std::string p = detail::trim(parts[k]);
        if (!detail::number(p, q, '.', d) || q != p.size() || d != std::floor(d)) return false;
        v.push_back(d / units);
      }
      return true;
    };
    bool ok = true;
    const std::string head = cmd.substr(0, 2);
    if (cmd == "IN" || cmd == "q_end" || cmd == "q_go" || cmd == "q_begin" ||
        (head == "SP" && cmd.size() <= 3)) {
      continue;
    } else if (head == "PA" || head == "PR") {
      ok = numbers(0, 3, parts[0].substr(2));
      if (ok) {
        const bool rel = head == "PR";
        const double nx = rel ? m.x + v[0] : v[0], ny = rel ? m.y + v[1] : v[1];
        const double nz = rel ? m.z + v[2] : v[2];
        if (std::isnan(nz)) {
          m.error(cmd, "a move at no known height");
          break;
        }
        m.go(1, nx, ny, nz);
      }
    } else if (head == "PU") {
      ok = numbers(0, 2, parts[0].substr(2));
      if (ok) {
        m.go(0, m.x, m.y, kPenUp);  // the pen is lifted where it stands, then travels
        m.go(0, v[0], v[1], kPenUp);
      }
    } else if (cmd.rfind("arc_to_point:cw,", 0) == 0 || cmd.rfind("arc_to_point:ccw,", 0) == 0) {
      const bool cw = cmd.rfind("arc_to_point:cw,", 0) == 0;
      // arc_to_point:cw, X, i, x, Y, j, y
      ok = parts.size() == 7 && detail::trim(parts[1]) == "X" && detail::trim(parts[4]) == "Y" &&
           !std::isnan(m.z);
      if (ok) {
        parts.erase(parts.begin() + 4);
        parts.erase(parts.begin() + 1);
        ok = numbers(1, 4, "");
      }
      if (ok) m.go(cw ? 2 : 3, v[1], v[3], m.z, m.x + v[0], m.y + v[2]);
    } else {
      ok = false;
    }
    if (!ok) {
      m.error(cmd, "not a command of this plotter");
      break;
    }
  }
  return m.r;
}

// The step indexer: every line is a move by the X, Y, Z words given (incremental, whole steps of
// 1/`divisor` mm, no decimal point), straight unless it has I and J: then it runs on the circle
// about the centre I, J (from where the tool is) to the end, the short way round (the format's
// arcs are at most a quarter circle, and the controller takes no sense word). It knows no G, M,
// R, F or other words, and no rapid rate.
inline rs274::Result indexer(const std::vector<std::string>& lines, double divisor, Start s = {}) {
  detail::Machine m{s.x, s.y, s.z, {}};
  m.r.ran = true;
  for (const std::string& raw : lines) {
    const std::string t = detail::upper(detail::trim(raw));
    if (t.empty()) continue;
    double d[5] = {0, 0, 0, 0, 0};  // X Y Z I J
    bool has[5] = {};
    bool ok = true;
    std::size_t p = 0;
    while (p < t.size() && ok) {
      if (t[p] == ' ') {
        ++p;
        continue;
      }
      const std::string letters = "XYZIJ";
      const auto k = letters.find(t[p]);
      if (k == std::string::npos) {
        ok = false;
        break;
      }
      std::size_t q = p + 1;
      double v = 0;
      if (!detail::number(t, q, '\0', v) || has[k]) {
        ok = false;
        break;
      }
      d[k] = v / divisor;
      has[k] = true;
      p = q;
    }
    if (!ok) {
      m.error(raw, "a word this indexer does not take");
      break;
    }
    if (std::isnan(m.z)) {
      m.error(raw, "a move from no known height");
      break;
    }
    if (has[3] || has[4]) {
      const double cx = m.x + d[3], cy = m.y + d[4];
      const double ex = m.x + d[0], ey = m.y + d[1];
      const double cross = (m.x - cx) * (ey - cy) - (m.y - cy) * (ex - cx);
      if (std::fabs(cross) < 1e-9) {
        m.error(raw, "an arc whose way round cannot be told");
        break;
      }
      m.go(cross > 0 ? 3 : 2, ex, ey, m.z + d[2], cx, cy);
    } else {
      m.go(1, m.x + d[0], m.y + d[1], m.z + d[2]);
    }
  }
  return m.r;
}

}  // namespace ncreaders
