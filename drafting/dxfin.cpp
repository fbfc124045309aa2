#include "drafting/dxfin.h"

#include <array>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <string_view>

#include "core/dgnfile.h"
#include "core/display.h"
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

namespace dxfin {
namespace {

constexpr std::size_t KEEP = 80;  // characters of a line that any field reads

const char* const MSG_OPEN = "CANNOT OPEN THE DXF FILE, NOTHING READ";
const char* const MSG_EARLY = "DXF FILE ENDS EARLY (NO EOF), NOTHING READ";
const char* const MSG_ROOM = "DXF FILE TOO BIG FOR THE DRAWING, NOTHING READ";

std::string bad_line(long line) {
  return "DXF FILE UNREADABLE AT LINE " + std::to_string(line) + ", NOTHING READ";
}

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

class Reader {
 public:
  Reader(std::istream& in, int16_t base, int32_t room) : in_(in), base_(base), room_(room) {}

  Result run() {
    Result res;
    scan();
    if (!message_.empty()) {
      res.ok = false;
      res.message = message_;
      return res;
    }
    res.items = std::move(items_);
    res.layers = static_cast<int>(names_.size());
    return res;
  }

 private:
  // One line, of which the first KEEP characters are kept (a DOS line end is removed). False at
  // the end of the file.
  bool line(std::string& out) {
    out.clear();
    std::streambuf* sb = in_.rdbuf();
    bool any = false;
    for (;;) {
      const int c = sb ? sb->sbumpc() : std::char_traits<char>::eof();
      if (c == std::char_traits<char>::eof()) break;
      any = true;
      if (c == '\n') break;
      if (out.size() < KEEP + 1) out.push_back(static_cast<char>(c));
    }
    if (!any) return false;
    ++lineno_;
    if (!out.empty() && out.back() == '\r') out.pop_back();
    if (out.size() > KEEP) out.resize(KEEP);
    return true;
  }

  // The first failure is the one reported; every step after it gives up.
  bool fail(std::string message) {
    if (message_.empty()) message_ = std::move(message);
    return false;
  }

  bool must_line(std::string& s) { return line(s) || fail(MSG_EARLY); }

  static std::string field(const std::string& s, std::size_t w) {
    return std::string(fld::rtrim(std::string_view(s).substr(0, std::min(w, s.size()))));
  }

  // A group code line and its value line.
  bool pair(int32_t& c, std::string& value) {
    std::string s;
    if (!must_line(s)) return false;
    bool ok = true;
    const long long v = fld::read_i(fld::column(s, 0, 10), &ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return fail(bad_line(lineno_));
    c = static_cast<int32_t>(v);
    return must_line(value);
  }

  // A value: a real when it holds a period, else an integer; it must fit a stored float.
  bool number(const std::string& s, double& v) {
    const std::string_view f = fld::column(s, 0, 40);
    bool ok = true;
    if (f.find('.') != std::string_view::npos) v = fld::read_f(f, 0, &ok);
    else v = static_cast<double>(fld::read_i(f, &ok));
    if (!ok || !std::isfinite(v) || std::fabs(v) > static_cast<double>(FLT_MAX)) return fail(bad_line(lineno_));
    return true;
  }

  int16_t layer_of(const std::string& value) {
    const std::string name = field(value, 20);
    for (std::size_t k = 0; k < names_.size(); ++k)
      if (names_[k] == name) return static_cast<int16_t>(k);
    if (names_.size() < static_cast<std::size_t>(MAXLAYERS)) {
      names_.push_back(name);
      return static_cast<int16_t>(names_.size() - 1);
    }
    return static_cast<int16_t>(MAXLAYERS - 1);
  }

  bool append(const Eva& rec, int16_t layer) {
    if (static_cast<int32_t>(items_.size()) >= room_) return fail(MSG_ROOM);
    items_.push_back(Item{rec, layer});
    return true;
  }

  void scan() {
    std::string s;
    // Before the ENTITIES section every line is passed over.
    for (;;) {
      if (!line(s)) return;
      const std::string name = field(s, 20);
      if (name == "EOF") return;
      if (name == "ENTITIES") break;
    }
    // From here on the file is read as pairs of a group code and its value; a name is the
    // value of a code 0, so that values of other groups are never taken for names.
    bool have_name = false;
    std::string name;
    for (;;) {
      if (!message_.empty()) return;
      if (!have_name) {
        int32_t c = 0;
        std::string v;
        if (!pair(c, v)) return;
        if (c != 0) continue;
        name = field(v, 20);
      }
      have_name = false;
      if (name == "EOF") return;
      if (name == "SEQEND") {
        const int count = vcount_;
        vcount_ = 0;
        if (last70_ == 1 && count >= 2) {
          Eva rec{};
          EV(rec, 7) = ENT_LINE;
          for (int k = 0; k < 3; ++k) {
            EV(rec, k + 1) = prev_[static_cast<std::size_t>(k)];
            EV(rec, k + 4) = first_[static_cast<std::size_t>(k)];
          }
          if (!append(rec, base_)) return;
        }
        if (last70_ == 1) last70_ = 0;
        continue;
      }
      const Kind kind = kind_of(name);
      if (kind == Kind::none) continue;
      have_name = entity(kind, name);
    }
  }

  // Reads the groups of one entity. True when its terminating code 0 was read, the name after
  // it being in `next`; false when it had too many groups and was dropped.
  bool entity(Kind kind, std::string& next) {
    Eva rec{};
    std::array<double, 3> n{0.0, 0.0, 1.0};
    double elevation = 0.0;
    int16_t layer = base_;
    if (kind == Kind::vertex)
      for (int k = 0; k < 3; ++k) EV(rec, k + 1) = prev_[static_cast<std::size_t>(k)];
    bool taken = false;
    for (int k = 0; k < 15; ++k) {
      int32_t c = 0;
      std::string v;
      if (!pair(c, v)) return false;
      if (c == 0) {
        next = field(v, 20);
        if (taken) complete(kind, rec, n, elevation, layer);
        return true;
      }
      if (c == 8) {
        layer = layer_of(v);
        taken = true;
        continue;
      }
      switch (c) {
        case 10: case 20: case 30: case 11: case 21: case 31: case 40: case 50: case 51:
        case 38: case 70: case 210: case 220: case 230: break;
        default: continue;
      }
      double x = 0.0;
      if (!number(v, x)) return false;
      taken = true;
      switch (c) {
        case 10: EV(rec, 1) = static_cast<float>(x); break;
        case 20:
          EV(rec, 2) = static_cast<float>(x);
          if (kind == Kind::point) EV(rec, 7) = ENT_POINT;
          if (kind == Kind::vertex) EV(rec, 7) = ENT_LINE;
          break;
        case 30: EV(rec, 3) = static_cast<float>(x); break;
        case 11: EV(rec, 4) = static_cast<float>(x); break;
        case 21:
          EV(rec, 5) = static_cast<float>(x);
          if (kind == Kind::line) EV(rec, 7) = ENT_LINE;
          break;
        case 31: EV(rec, 6) = static_cast<float>(x); break;
        case 40:
          EV(rec, 4) = static_cast<float>(x);
          if (kind == Kind::circle) {
            EV(rec, 7) = ENT_ARC;
            EV(rec, 5) = 0.0f;
            EV(rec, 6) = static_cast<float>(8.0 * std::atan(1.0));
          }
          break;
        case 50: EV(rec, 5) = static_cast<float>(x / 57.29578); break;
        case 51:
          EV(rec, 6) = static_cast<float>(x / 57.29578);
          if (kind == Kind::arc) EV(rec, 7) = ENT_ARC;
          break;
        case 38: elevation = x; break;
        case 70: last70_ = fld::trunc16(x); break;
        case 210: n[0] = x; break;
        case 220: n[1] = x; break;
        default: n[2] = x; break;
      }
    }
    return false;
  }

  void complete(Kind kind, Eva& rec, const std::array<double, 3>& n, double elevation, int16_t layer) {
    if (kind == Kind::vertex) {
      const Vec3 p{EV(rec, 1), EV(rec, 2), EV(rec, 3)};
      if (vcount_ == 0) {
        prev_ = first_ = p;
        vcount_ = 1;
        return;
      }
      ++vcount_;
      for (int k = 0; k < 3; ++k) {
        EV(rec, k + 4) = p[static_cast<std::size_t>(k)];
        EV(rec, k + 1) = prev_[static_cast<std::size_t>(k)];
      }
    }
    if (kind == Kind::polyline) return;
    // A record whose defining group never came has no type: there is nothing to append.
    if (fld::trunc16(EV(rec, 7)) == 0) return;
    if (!(elevation == 0.0 && n[2] == 1.0) && fld::trunc16(EV(rec, 7)) == ENT_ARC &&
        !to_world(rec, n, elevation))
      return;
    if (!append(rec, layer)) return;
    prev_ = Vec3{EV(rec, 4), EV(rec, 5), EV(rec, 6)};
  }

  // An arc or circle given in its object coordinate system, turned into the drawing.
  bool to_world(Eva& rec, const std::array<double, 3>& nd, double elevation) {
    const double len = std::sqrt(nd[0] * nd[0] + nd[1] * nd[1] + nd[2] * nd[2]);
    if (!(len > 0.0) || !std::isfinite(len)) return fail(bad_line(lineno_));
    const Vec3 nv{static_cast<float>(nd[0] / len), static_cast<float>(nd[1] / len), static_cast<float>(nd[2] / len)};
    const Vec3 w = std::fabs(nv[0]) <= 0.015625f && std::fabs(nv[1]) <= 0.015625f ? Vec3{0.0f, 1.0f, 0.0f}
                                                                                   : Vec3{0.0f, 0.0f, 1.0f};
    Vec3 ax, ay;
    VCROSS(ax, w, nv);
    VNORM(ax);
    VCROSS(ay, nv, ax);
    VNORM(ay);
    Mat4 m;
    MATINI(m);
    for (int i = 0; i < 3; ++i) {
      const auto k = static_cast<std::size_t>(i);
      MEL(m, i + 1, 1) = ax[k];
      MEL(m, i + 1, 2) = ay[k];
      MEL(m, i + 1, 3) = nv[k];
    }
    Vec3 angs;
    MATANG(m, angs);
    EV(rec, 5) += angs[0];
    EV(rec, 6) += angs[0];
    PCRTANG(2, EV(rec, 5), EV(rec, 6));
    EV(rec, 11) = angs[1];
    EV(rec, 12) = angs[2];
    Vec3 c{EV(rec, 1), EV(rec, 2), EV(rec, 3)}, wc;
    MATVEC(wc, m, c);
    for (int k = 0; k < 3; ++k) {
      const auto i = static_cast<std::size_t>(k);
      EV(rec, k + 1) = static_cast<float>(wc[i] + static_cast<double>(nv[i]) * elevation);
    }
    for (float v : rec)
      if (!std::isfinite(v)) return fail(bad_line(lineno_));
    return true;
  }

  std::istream& in_;
  int16_t base_;
  int32_t room_;
  long lineno_ = 0;
  std::string message_;
  std::vector<std::string> names_;
  std::vector<Item> items_;
  int16_t last70_ = 0;
  int vcount_ = 0;
  Vec3 prev_{0.0f, 0.0f, 0.0f};
  Vec3 first_{0.0f, 0.0f, 0.0f};
};

}  // namespace

Result parse(std::istream& in, int16_t base_layer, int32_t room) {
  Reader r(in, base_layer, room);
  return r.run();
}

std::string drawing_name(const std::string& dxfname) {
  std::string name(fld::rtrim(dxfname));
  const std::size_t slash = name.find_last_of("\\/:");
  const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = name.find('.', from);
  if (dot != std::string::npos) name.resize(dot);
  return name + ".DGN";
}

}  // namespace dxfin

void DXFIN(char& MODE, int16_t& IRETCOD) {
  IRETCOD = 0;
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
    IRETCOD = 13;
    return;
  }
  std::string name(fld::rtrim(chosen));
  if (name.find('.') == std::string::npos) name += ".DXF";

  std::ifstream in(dos::host_path(name), std::ios::binary);
  dxfin::Result res;
  if (!in) {
    res.ok = false;
    res.message = dxfin::MSG_OPEN;
  } else {
    res = dxfin::parse(in, base, static_cast<int32_t>(CONFIG.MAXENT) - ENTDAT.NUMENT);
    if (res.ok && in.bad()) {
      res.ok = false;
      res.message = dgn::MSG_FILE;
    }
  }
  if (!res.ok) {
    int16_t ignored = 0;
    ERRMSG(res.message, ignored);
    IRETCOD = 13;
    return;
  }
  if (fld::rtrim(std::string_view(PATHDIR.DRWNAME.data(), PATHDIR.DRWNAME.size())).empty())
    fld::set_text(PATHDIR.DRWNAME, dxfin::drawing_name(name));
  for (dxfin::Item& it : res.items) {
    CURSTAT.ICURLAY = it.layer;
    ADDENT(it.rec);
  }
  CURSTAT.ICURLAY = base;
}

void DXFREAD(int16_t& IRETCOD) {
  IRETCOD = 0;
  char mode = 'R';
  DXFIN(mode, IRETCOD);
}
