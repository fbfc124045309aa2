#include "drafting/dxfin.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

#include "core/dgnfile.h"
#include "core/display.h"
#include "core/entfields.h"
#include "core/filesel.h"
#include "core/help.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace dxfin {
namespace {

enum class Kind { none, point, line, arc, circle, vertex, polyline };

Kind kind_of(std::string_view name) {
  if (name == "POINT") return Kind::point;
  if (name == "LINE") return Kind::line;
  if (name == "ARC") return Kind::arc;
  if (name == "CIRCLE") return Kind::circle;
  if (name == "VERTEX") return Kind::vertex;
  if (name == "POLYLINE") return Kind::polyline;
  return Kind::none;
}

// The first w characters of a line, trailing blanks removed: how names and layer names are read.
std::string_view field(std::string_view s, std::size_t w) {
  return fld::rtrim(s.substr(0, std::min(w, s.size())));
}

std::string_view strip(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// An integer field: blanks ignored, an all-blank field is 0. The usual form (blanks around an
// optionally signed run of digits) is read directly; anything else goes to the shared field rules.
bool read_int(std::string_view f, long long& v) {
  std::string_view t = strip(f);
  if (t.empty()) {
    v = 0;
    return true;
  }
  std::size_t at = t[0] == '+' || t[0] == '-' ? 1 : 0;
  if (at < t.size() && t.size() - at < 19) {
    unsigned long long u = 0;
    const auto [p, ec] = std::from_chars(t.data() + at, t.data() + t.size(), u);
    if (ec == std::errc() && p == t.data() + t.size()) {
      v = t[0] == '-' ? -static_cast<long long>(u) : static_cast<long long>(u);
      return true;
    }
  }
  bool ok = true;
  v = fld::read_i(f, &ok);
  return ok;
}

// A real field with a period: sign, digits, one period, digits and an optional E exponent,
// blanks ignored. The usual form is read by from_chars once its characters are known to be of
// that form (so no "inf", "nan" or hexadecimal gets through); the rare forms (inner blanks, a D
// exponent, a bare signed exponent, an underflow) go to the shared field rules.
bool read_real(std::string_view f, double& v) {
  std::string_view t = strip(f);
  std::size_t i = 0;
  const std::size_t n = t.size();
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  const std::size_t body = i;
  bool digits = false, point = false, simple = true;
  for (; i < n; ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9')
      digits = true;
    else if (c == '.' && !point)
      point = true;
    else
      break;
  }
  if (i < n) {
    if ((t[i] == 'E' || t[i] == 'e') && digits) {
      std::size_t j = i + 1;
      if (j < n && (t[j] == '+' || t[j] == '-')) ++j;
      const std::size_t first = j;
      while (j < n && t[j] >= '0' && t[j] <= '9') ++j;
      simple = j == n && j > first;
    } else {
      simple = false;
    }
  }
  if (simple && digits) {
    const auto [p, ec] = std::from_chars(t.data() + body, t.data() + n, v, std::chars_format::general);
    if (ec == std::errc() && p == t.data() + n) {
      if (t[0] == '-') v = -v;
      return true;
    }
  }
  bool ok = true;
  v = fld::read_f(f, 0, &ok);
  return ok;
}

class Reader {
 public:
  Reader(std::string_view text, int16_t base, const Sink& sink)
      : text_(text), lone_cr_(has_lone_cr(text)), base_(base), sink_(sink) {}

  Result run() {
    scan();
    res_.layers = static_cast<int>(names_.size());
    return res_;
  }

 private:
  // One line without its line end (LF, CR LF, or CR alone as older Mac programs write). False at
  // the end of the text.
  bool line(std::string_view& out) {
    if (pos_ >= text_.size()) return false;
    const char* b = text_.data() + pos_;
    const std::size_t left = text_.size() - pos_;
    if (!lone_cr_) {
      // Every CR is part of a CR LF: the line ends at the LF.
      const void* nl = std::memchr(b, '\n', left);
      const std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : left;
      pos_ += len + (nl ? 1 : 0);
      out = std::string_view(b, len);
      if (!out.empty() && out.back() == '\r') out.remove_suffix(1);
      return true;
    }
    // CR alone ends lines too: one pass for either end mark (a search for LF alone would run to
    // the end of a file that has none, for every line of it).
    std::size_t len = 0;
    while (len < left && b[len] != '\n' && b[len] != '\r') ++len;
    std::size_t end = len;
    if (end < left && b[end++] == '\r' && end < left && b[end] == '\n') ++end;
    pos_ += end;
    out = std::string_view(b, len);
    return true;
  }

  // Whether some CR of the text is not followed by an LF. A file with LF ends only is passed in
  // one search.
  static bool has_lone_cr(std::string_view t) {
    const char* p = t.data();
    const char* const e = p + t.size();
    while (p < e) {
      const void* cr = std::memchr(p, '\r', static_cast<std::size_t>(e - p));
      if (!cr) return false;
      p = static_cast<const char*>(cr) + 1;
      if (p == e || *p != '\n') return true;
    }
    return false;
  }

  bool fail() {
    res_.error = true;
    return false;
  }

  // How a pair read ended.
  enum class Pair {
    ok,      // a code and its value
    ended,   // the text ended where a code line would start, or after a code 0 with no value
    broken,  // the text ended after another code, before its value
    fault,   // a code line that is no integer
  };

  // A group code line and its value line. A blank code line reads as 0, so a file ending in a
  // blank line ends as one ending after its final 0.
  Pair pair(int32_t& c, std::string_view& value) {
    std::string_view s;
    if (!line(s)) return Pair::ended;
    long long v = 0;
    if (!read_int(s.substr(0, std::min<std::size_t>(10, s.size())), v) || v < INT32_MIN || v > INT32_MAX)
      return Pair::fault;
    c = static_cast<int32_t>(v);
    if (line(value)) return Pair::ok;
    return c == 0 ? Pair::ended : Pair::broken;
  }

  // A value: a real when it holds a period, else an integer; it must fit a stored float.
  bool number(std::string_view s, double& v) {
    const std::string_view f = s.substr(0, std::min<std::size_t>(40, s.size()));
    bool ok;
    if (f.find('.') != std::string_view::npos) {
      ok = read_real(f, v);
    } else {
      long long i = 0;
      ok = read_int(f, i);
      v = static_cast<double>(i);
    }
    if (!ok || !std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return fail();
    return true;
  }

  int16_t layer_of(std::string_view value) {
    const std::string_view name = field(value, 20);
    for (std::size_t k = 0; k < names_.size(); ++k)
      if (names_[k] == name) return static_cast<int16_t>(k);
    if (names_.size() < static_cast<std::size_t>(MAXLAYERS)) {
      names_.emplace_back(name);
      return static_cast<int16_t>(names_.size() - 1);
    }
    return static_cast<int16_t>(MAXLAYERS - 1);
  }

  // Hands one record over. STORED tells whether it was kept. Once the drawing is full the rest
  // of the file is still read, each record it would have added counted as left out.
  bool append(Eva& rec, int16_t layer, bool* stored = nullptr) {
    if (res_.left_out > 0) {
      ++res_.left_out;
      if (stored) *stored = false;
      return true;
    }
    const Take t = sink_(rec, layer);
    if (stored) *stored = t == Take::stored;
    if (t == Take::full) ++res_.left_out;
    return true;
  }

  // Outside the ENTITIES section: pairs are passed over until group 2 names ENTITIES (after a
  // group 0) or group 0 says EOF.
  bool outside() {
    for (;;) {
      int32_t c = 0;
      std::string_view v;
      if (pair(c, v) != Pair::ok) return fail();
      if (c == 0 && field(v, 20) == "EOF") return false;
      if (c == 2 && field(v, 20) == "ENTITIES") return true;
    }
  }

  void scan() {
    for (;;) {
      if (!outside()) return;
      if (!section()) return;
    }
  }

  // The ENTITIES section, read as pairs of a group code and its value: a name is the value of a
  // code 0, so that values of other groups are never taken for names. False at the end of the
  // reading, true at the section's ENDSEC.
  bool section() {
    bool have_name = false;
    std::string_view name;
    for (;;) {
      if (!have_name) {
        int32_t c = 0;
        std::string_view v;
        if (pair(c, v) != Pair::ok) return fail();
        if (c != 0) continue;
        name = field(v, 20);
      }
      have_name = false;
      if (name == "EOF") return false;
      if (name == "ENDSEC") return true;
      if (name == "SEQEND") {
        if (!seqend()) return false;
        continue;
      }
      const Kind kind = kind_of(name);
      if (kind == Kind::none) {
        ++res_.skipped;
        continue;
      }
      if (kind == Kind::polyline) {
        // Each polyline starts its own vertex chain, from the origin.
        poly_ = Poly{};
        poly_.layer = base_;
        vcount_ = 0;
        bulge_ = 0.0;
        vin_ = prev_ = first_ = Vec3{0.0f, 0.0f, 0.0f};
      }
      Groups g;
      g.layer = base_;
      if (kind == Kind::vertex) line_x1(g.rec) = vin_[0], line_y1(g.rec) = vin_[1], line_z1(g.rec) = vin_[2];
      const End end = entity(kind, g, name);
      if (end == End::fault) return fail();
      if (g.taken && !complete(kind, g)) return false;
      if (end == End::last) return fail();  // the file stopped short of its ENDSEC and EOF
      have_name = true;
    }
  }

  // The groups of one entity as they were read.
  struct Groups {
    Eva rec{};
    std::array<double, 3> n{0.0, 0.0, 1.0};  // extrusion
    double elevation = 0.0;                  // group 38
    bool z = false;                          // a group 30 came
    int16_t layer = 0;
    bool layered = false;  // a group 8 came
    int16_t flags = 0;     // group 70
    double bulge = 0.0;    // group 42 of a vertex
    bool taken = false;    // any group of the table came
  };
  enum class End {
    next,   // its terminating 0 came; the name after it is in `next`
    last,   // the text ended after its groups, without the name of a next entity
    fault,  // a damaged pair, or the text ended inside a group
  };

  // Reads the groups of one entity, however many there are.
  End entity(Kind kind, Groups& g, std::string_view& next) {
    Eva& rec = g.rec;
    for (;;) {
      int32_t c = 0;
      std::string_view v;
      const Pair p = pair(c, v);
      if (p == Pair::ended) return End::last;
      if (p != Pair::ok) return End::fault;
      if (c == 0) {
        next = field(v, 20);
        return End::next;
      }
      if (c == 8) {
        g.layer = layer_of(v);
        g.layered = g.taken = true;
        continue;
      }
      switch (c) {
        case 10:
        case 20:
        case 30:
        case 11:
        case 21:
        case 31:
        case 40:
        case 42:
        case 50:
        case 51:
        case 38:
        case 70:
        case 210:
        case 220:
        case 230: break;
        default: continue;
      }
      double x = 0.0;
      if (!number(v, x)) return End::fault;
      g.taken = true;
      // Groups 10, 20, 30: a point, a line's start (a vertex is held there) or an arc's centre;
      // 11, 21, 31: a line's end; 40, 50, 51: an arc's radius and angles.
      switch (c) {
        case 10: place_x(rec) = static_cast<float>(x); break;
        case 20:
          place_y(rec) = static_cast<float>(x);
          if (kind == Kind::point) set_type(rec, ENT_POINT);
          if (kind == Kind::vertex) set_type(rec, ENT_LINE);
          break;
        case 30:
          place_z(rec) = static_cast<float>(x);
          g.z = true;
          break;
        case 11: line_x2(rec) = static_cast<float>(x); break;
        case 21:
          line_y2(rec) = static_cast<float>(x);
          if (kind == Kind::line) set_type(rec, ENT_LINE);
          break;
        case 31: line_z2(rec) = static_cast<float>(x); break;
        case 40:
          arc_radius(rec) = static_cast<float>(x);
          if (kind == Kind::circle) {
            set_type(rec, ENT_ARC);
            arc_start(rec) = 0.0f;
            arc_end(rec) = static_cast<float>(8.0 * std::atan(1.0));
          }
          break;
        case 42: g.bulge = x; break;
        case 50: arc_start(rec) = static_cast<float>(x / 57.29578); break;
        case 51:
          arc_end(rec) = static_cast<float>(x / 57.29578);
          if (kind == Kind::arc) set_type(rec, ENT_ARC);
          break;
        case 38: g.elevation = x; break;
        case 70: g.flags = fld::trunc16(x); break;
        case 210: g.n[0] = x; break;
        case 220: g.n[1] = x; break;
        default: g.n[2] = x; break;
      }
    }
  }

  // The extrusion as a direction: made of unit length, and one of (near) no length is the
  // drawing's Z axis. True when it is that axis.
  static bool unit_normal(std::array<double, 3>& n) {
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len < 1e-9)
      n = {0.0, 0.0, 1.0};
    else
      n = {n[0] / len, n[1] / len, n[2] / len};
    return n[2] == 1.0;
  }

  // The POLYLINE's flags that make it a mesh of faces rather than a line through its vertices.
  static constexpr int16_t kMesh = 16 | 64;
  static constexpr int16_t kThreeD = 8;
  static constexpr int16_t kFrame = 16;  // a vertex's flag: a spline's frame point, off the curve

  // The polyline whose vertices are being read.
  struct Poly {
    int16_t flags = 0;
    int16_t layer = 0;
    bool mesh = false;
    bool ocs = false;  // its 2-D vertices go through the object coordinate system
    Mat4 m{};
    Vec3 lift{0.0f, 0.0f, 0.0f};  // the extrusion times the elevation (group 38)
    bool z = false;               // its elevation (group 30) holds for every vertex
    float zval = 0.0f;
  };

  // False on a fault (no room, or a transformed arc beyond a stored float).
  bool complete(Kind kind, Groups& g) {
    Eva& rec = g.rec;
    if (kind == Kind::polyline) return start_polyline(g);
    if (kind == Kind::vertex) return vertex(g);
    // A record whose defining group never came has no type: there is nothing to append.
    if (type_whole(rec) == 0) return true;
    if (!unit_normal(g.n) || g.elevation != 0.0) {
      if (type_whole(rec) == ENT_ARC && !to_world(rec, g.n, g.elevation)) return fail();
    }
    return append(rec, g.layer);
  }

  bool start_polyline(const Groups& g) {
    poly_ = Poly{};
    poly_.flags = g.flags;
    poly_.layer = g.layer;
    poly_.mesh = (g.flags & kMesh) != 0;
    if (poly_.mesh) {
      // A mesh is faces: no vertex of it is a line's end. It is counted with the skipped.
      ++res_.skipped;
      return true;
    }
    if ((g.flags & kThreeD) == 0) {
      poly_.z = g.z;
      poly_.zval = place_z(g.rec);
      std::array<double, 3> n = g.n;
      if (!unit_normal(n) || g.elevation != 0.0) {
        poly_.ocs = true;
        Vec3 nv;
        ocs_matrix(n, poly_.m, nv);
        for (std::size_t i = 0; i < 3; ++i) poly_.lift[i] = static_cast<float>(nv[i] * g.elevation);
      }
    }
    return true;
  }

  bool vertex(Groups& g) {
    Eva& rec = g.rec;
    if (poly_.mesh || (g.flags & kFrame) != 0) return true;
    vin_ = Vec3{line_x1(rec), line_y1(rec), line_z1(rec)};
    Vec3 p = vin_;
    // A 2-D polyline's vertices lie at its elevation, in its own plane.
    if (poly_.z && (poly_.flags & kThreeD) == 0) p[2] = poly_.zval;
    if (poly_.ocs) {
      Vec3 w;
      MATVEC(w, poly_.m, p);
      for (std::size_t i = 0; i < 3; ++i) p[i] = w[i] + poly_.lift[i];
      for (float v : p)
        if (!std::isfinite(v)) return fail();
    }
    const double bulge = bulge_;
    bulge_ = g.bulge;
    if (vcount_ == 0) {
      prev_ = first_ = p;
      vcount_ = 1;
      return true;
    }
    ++vcount_;
    line_x2(rec) = p[0], line_y2(rec) = p[1], line_z2(rec) = p[2];
    line_x1(rec) = prev_[0], line_y1(rec) = prev_[1], line_z1(rec) = prev_[2];
    // Only vertices carry the chain on: other entities between them do not move it.
    prev_ = p;
    if (type_whole(rec) == 0) return true;
    return segment(rec, g.layered ? g.layer : poly_.layer, bulge);
  }

  // One side of a polyline; a side that had a bulge comes in straight, and is counted so.
  bool segment(Eva& rec, int16_t layer, double bulge) {
    bool stored = false;
    if (!append(rec, layer, &stored)) return false;
    if (stored && bulge != 0.0) ++res_.straightened;
    return true;
  }

  // The end of a polyline: a closed one (flag bit 1 of the POLYLINE itself) gets its closing
  // side, on the polyline's layer.
  bool seqend() {
    const int count = vcount_;
    vcount_ = 0;
    const double bulge = bulge_;
    bulge_ = 0.0;
    const Poly p = poly_;
    poly_ = Poly{};
    if (p.mesh || (p.flags & 1) == 0 || count < 2) return true;
    Eva rec{};
    set_type(rec, ENT_LINE);
    line_x1(rec) = prev_[0], line_y1(rec) = prev_[1], line_z1(rec) = prev_[2];
    line_x2(rec) = first_[0], line_y2(rec) = first_[1], line_z2(rec) = first_[2];
    return segment(rec, p.layer, bulge);
  }

  // The object coordinate system of an extrusion: the rotation whose columns are its X axis,
  // Y axis and the extrusion itself (the arbitrary-axis rule). NV is the extrusion as floats.
  static void ocs_matrix(const std::array<double, 3>& nd, Mat4& m, Vec3& nv) {
    nv = Vec3{static_cast<float>(nd[0]), static_cast<float>(nd[1]), static_cast<float>(nd[2])};
    const Vec3 w = std::fabs(nv[0]) <= 0.015625f && std::fabs(nv[1]) <= 0.015625f ? Vec3{0.0f, 1.0f, 0.0f}
                                                                                  : Vec3{0.0f, 0.0f, 1.0f};
    Vec3 ax, ay;
    VCROSS(ax, w, nv);
    VNORM(ax);
    VCROSS(ay, nv, ax);
    VNORM(ay);
    MATINI(m);
    for (int i = 0; i < 3; ++i) {
      const auto k = static_cast<std::size_t>(i);
      MEL(m, i + 1, 1) = ax[k];
      MEL(m, i + 1, 2) = ay[k];
      MEL(m, i + 1, 3) = nv[k];
    }
  }

  // An arc or circle given in its object coordinate system, turned into the drawing. False when
  // the result does not fit stored floats.
  static bool to_world(Eva& rec, const std::array<double, 3>& nd, double elevation) {
    Mat4 m;
    Vec3 nv;
    ocs_matrix(nd, m, nv);
    Vec3 angs;
    MATANG(m, angs);
    arc_start(rec) += angs[0];
    arc_end(rec) += angs[0];
    PCRTANG(2, arc_start(rec), arc_end(rec));
    arc_rotx(rec) = angs[1];
    arc_roty(rec) = angs[2];
    Vec3 c{arc_cx(rec), arc_cy(rec), arc_cz(rec)}, wc;
    MATVEC(wc, m, c);
    auto raised = [&](std::size_t i) {
      return static_cast<float>(wc[i] + static_cast<double>(nv[i]) * elevation);
    };
    arc_cx(rec) = raised(0), arc_cy(rec) = raised(1), arc_cz(rec) = raised(2);
    for (float v : rec)
      if (!std::isfinite(v)) return false;
    return true;
  }

  std::string_view text_;
  bool lone_cr_;
  std::size_t pos_ = 0;
  int16_t base_;
  const Sink& sink_;
  Result res_;
  std::vector<std::string> names_;
  Poly poly_;
  int vcount_ = 0;
  double bulge_ = 0.0;          // the group 42 of the last vertex: its side to the next one
  Vec3 vin_{0.0f, 0.0f, 0.0f};  // the last vertex as written, which a vertex without 10 starts from
  Vec3 prev_{0.0f, 0.0f, 0.0f};
  Vec3 first_{0.0f, 0.0f, 0.0f};
};

}  // namespace

Result read(std::string_view text, int16_t base_layer, const Sink& sink) {
  Reader r(text, base_layer, sink);
  return r.run();
}

Collected parse(std::string_view text, int16_t base_layer, int32_t room) {
  Collected out;
  const Sink sink = [&](Eva& rec, int16_t layer) {
    if (static_cast<int32_t>(out.items.size()) >= room) return Take::full;
    out.items.push_back(Item{rec, layer});
    return Take::stored;
  };
  static_cast<Result&>(out) = read(text, base_layer, sink);
  return out;
}

std::string drawing_name(const std::string& dxfname) { return dos::replace_extension(dxfname, ".DGN"); }

bool load(const std::string& host_file, std::string& text) {
  std::ifstream in(host_file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  text.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(size));
  return static_cast<std::streamoff>(in.gcount()) == size && !in.bad();
}

std::vector<std::string> messages(const Result& r) {
  std::vector<std::string> out;
  // A drawing filled up says so, and how much of the file did not fit; what the reading met
  // after that point is no fault of the part that came in.
  if (r.left_out > 0)
    out.push_back(std::to_string(r.left_out) + " DXF ENTITIES LEFT OUT, THE DRAWING IS FULL");
  else if (r.error)
    out.emplace_back(dgn::MSG_FILE);
  if (r.skipped > 0 || r.straightened > 0) out.push_back(skipped_message(r.skipped, r.straightened));
  return out;
}

std::string skipped_message(int count, int straightened) {
  if (straightened == 0) return std::to_string(count) + " DXF ENTITIES OF OTHER TYPES SKIPPED";
  const std::string curved = std::to_string(straightened) + " POLYLINE ARCS MADE STRAIGHT";
  if (count == 0) return curved;
  return std::to_string(count) + " ENTITIES SKIPPED, " + curved;
}

}  // namespace dxfin

namespace {
// A drawing of this name can be opened, so the first save would overwrite it.
bool drawing_exists(const std::string& name) {
  std::string test = name;
  int16_t st = 0;
  GETFILE('O', "DRAW", test, -1, st);
  return st == 0;
}

// From the start screen the drawing takes the DXF file's name. When a drawing of that name
// exists, the operator is asked as for a new drawing: three beeps and the overwrite question;
// without a yes a name is asked for, as the start screen's new drawing does. A cancel or an
// empty answer leaves the drawing unnamed.
void name_drawing(const std::string& dxfname) {
  std::string name = dxfin::drawing_name(dxfname);
  for (;;) {
    if (name.size() > PATHDIR.DRWNAME.size()) return;  // a cut name would be another file's
    if (!drawing_exists(name)) break;
    QBEEP();
    QBEEP();
    QBEEP();
    char answer = 'N';
    ASKYN(fld::pad(name, 13).substr(0, 13) + "ALREADY EXISTS! OVERWRITE ?", answer);
    if (answer == 'Y') break;
    std::string prompt = "ENTER DRAWING NAME", text;
    int16_t len = 0, iret = 0;
    GETSTRG(prompt, text, len, iret);
    name = std::string(fld::rtrim(text));
    const std::size_t lead = name.find_first_not_of(' ');
    if (iret != 0 || lead == std::string::npos) return;
    name.erase(0, lead);
    if (name.find('.') == std::string::npos) name += ".DGN";
  }
  fld::set_text(PATHDIR.DRWNAME, name);
}
}  // namespace

void DXFIN(char& MODE, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const int16_t base = CURSTAT.ICURLAY;
  cmdmenu::set_help("DXF");
  int16_t st = 0;
  SHOWHLP(st);
  {
    char none[10][12];
    int16_t key = 0, iret = 0;
    float x = 0.0f, y = 0.0f;
    MENUSEL(MK_CHOOSE, 0, none, key, x, y, iret);
  }
  fld::set_text(PATHDIR.DIRECTRY, "");
  std::string chosen;
  int16_t rcode = 0;
  SELECT_FILE({"*.DXF "}, 0, chosen, rcode, 60);
  REDRAW(0);
  MODE = ' ';
  if (rcode != 1) {
    IRETCOD = ST_BACK;
    return;
  }
  std::string name(fld::rtrim(chosen));
  name = dos::with_extension(name, ".DXF");
  if (fld::rtrim(std::string_view(PATHDIR.DRWNAME.data(), PATHDIR.DRWNAME.size())).empty())
    name_drawing(name);

  int16_t ignored = 0;
  std::string text;
  if (!dxfin::load(dos::host_path(name), text)) {
    ERRMSG(dgn::MSG_FILE, ignored);
    return;
  }
  const dxfin::Sink sink = [](Eva& rec, int16_t layer) {
    CURSTAT.ICURLAY = layer;
    if (ADDENT(rec)) return dxfin::Take::stored;
    // The append routine has given its own message for a full table.
    return ENTDAT.NUMENT >= CONFIG.MAXENT ? dxfin::Take::full : dxfin::Take::refused;
  };
  const dxfin::Result res = dxfin::read(text, base, sink);
  // Whatever ended the reading, the operator's layer is current again.
  CURSTAT.ICURLAY = base;
  for (const std::string& m : dxfin::messages(res)) ERRMSG(m, ignored);
}

void DXFREAD(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  char mode = 'R';
  DXFIN(mode, IRETCOD);
}
