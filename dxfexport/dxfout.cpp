#include "dxfexport/dxfout.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "core/entfields.h"
#include "core/matrix.h"
#include "core/mainmen.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/records.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "print/writec.h"
#include "setup/prompttab.h"

namespace dxf {
std::string number(double v) {
  for (int d = 10; d >= 1; --d) {
    std::string t = fld::fmt_f(v, 20, d);
    if (t.find('*') == std::string::npos) return t;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%20.10E", v);
  return buf;
}

float degree_factor() {
  static const float f = 45.0f / std::atan(1.0f);
  return f;
}

namespace {
using D3 = std::array<double, 3>;

D3 cross(const D3& a, const D3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 unit(const D3& a) {
  const double l = std::sqrt(dot(a, a));
  return {a[0] / l, a[1] / l, a[2] / l};
}

// An arc whose plane is not the XY plane as it stands, as a DXF reader places it: its centre,
// extrusion (none for a plane parallel to XY) and angles in the extrusion's object coordinates.
struct Placed {
  D3 centre{};
  D3 extrusion{0.0, 0.0, 1.0};
  bool tilted = false;            // written with its extrusion
  double start = 0.0, end = 0.0;  // degrees, counter-clockwise about the extrusion
};

// Within this sine of the angle between its plane and XY, an arc is written as an XY arc: the
// stored plane angles themselves carry no more than this.
constexpr double kFlat = 1e-6;

Placed place(const Eva& e) {
  const Mat4 m = arc_plane(e);
  auto column = [&](int k) { return D3{MEL(m, 1, k), MEL(m, 2, k), MEL(m, 3, k)}; };
  const D3 u = column(1), v = column(2), n = unit(column(3));
  Placed p;
  p.centre = column(4);
  const double deg = 45.0 / std::atan(1.0);
  const double a5 = arc_start(e), a6 = arc_end(e);
  if (std::hypot(n[0], n[1]) < kFlat) {
    // Parallel to XY: the same points on an XY arc. Facing down, the arc runs clockwise seen
    // from above, so the DXF arc (always counter-clockwise) goes from its end to its start.
    auto world = [&](double a) {
      return std::atan2(std::cos(a) * u[1] + std::sin(a) * v[1], std::cos(a) * u[0] + std::sin(a) * v[0]);
    };
    const double from = n[2] > 0.0 ? world(a5) : world(a6);
    p.start = from * deg;
    p.end = (from + (a6 - a5)) * deg;
    return p;
  }
  // The arbitrary-axis rule: the object X axis is W x N, W the world Y axis for an extrusion
  // near Z, else the world Z axis.
  const D3 w =
      std::fabs(n[0]) < 1.0 / 64.0 && std::fabs(n[1]) < 1.0 / 64.0 ? D3{0.0, 1.0, 0.0} : D3{0.0, 0.0, 1.0};
  const D3 ax = unit(cross(w, n)), ay = unit(cross(n, ax));
  p.tilted = true;
  p.extrusion = n;
  p.centre = {dot(ax, p.centre), dot(ay, p.centre), dot(n, p.centre)};
  // The arc's own X axis in object coordinates: the offset of its angles.
  const double off = std::atan2(dot(ay, u), dot(ax, u));
  p.start = (a5 + off) * deg;
  p.end = (a6 + off) * deg;
  return p;
}
}  // namespace

bool record_lines(const Eva& e, std::vector<std::string>& out) {
  for (float v : e)
    if (!std::isfinite(v)) return false;
  const int type = type_nearest(e);
  if (type < 1 || type > 3) return true;
  auto coord = [&](const char* code, double v) {
    out.push_back(code);
    out.push_back(number(v));
  };
  auto z = [&](const char* code, double v) {
    if (v != 0.0) coord(code, v);
  };
  const float sweep = std::fabs(arc_end(e) - arc_start(e));
  const bool circle = type == 3 && std::fabs(sweep - 6.2831855f) < 0.001f;
  out.push_back("0");
  out.push_back(type == 1 ? "POINT" : type == 2 ? "LINE" : circle ? "CIRCLE" : "ARC");
  out.push_back("8");
  out.push_back("0");
  if (type == 3 && (arc_rotx(e) != 0.0f || arc_roty(e) != 0.0f)) {
    // An arc in a plane of its own is written where it lies.
    const Placed p = place(e);
    coord("10", p.centre[0]);
    coord("20", p.centre[1]);
    z("30", p.centre[2]);
    coord("40", arc_radius(e));
    if (!circle) {
      coord("50", p.start);
      coord("51", p.end);
    }
    if (p.tilted) {
      coord("210", p.extrusion[0]);
      coord("220", p.extrusion[1]);
      coord("230", p.extrusion[2]);
    }
    return true;
  }
  // A point's position, a line's start and an arc's centre are the same fields.
  coord("10", point_x(e));
  coord("20", point_y(e));
  z("30", point_z(e));
  if (type == 2) {
    coord("11", line_x2(e));
    coord("21", line_y2(e));
    z("31", line_z2(e));
  } else if (type == 3) {
    coord("40", arc_radius(e));
    if (!circle) {
      const float f = degree_factor();
      coord("50", static_cast<float>(arc_start(e) * f));
      coord("51", static_cast<float>(arc_end(e) * f));
    }
  }
  return true;
}

bool drawing_lines(const dgn::Image& img, std::vector<std::string>& out) {
  for (const char* s : {"HEADER", "TABLES", "BLOCKS"})
    out.insert(out.end(), {"0", "SECTION", "2", s, "0", "ENDSEC"});
  out.insert(out.end(), {"0", "SECTION", "2", "ENTITIES"});
  for (const Eva& e : img.records)
    if (!record_lines(e, out)) return false;
  out.insert(out.end(), {"0", "ENDSEC", "0", "EOF"});
  return true;
}
}  // namespace dxf

void GETFILEINI(char ONU, std::string_view KEY, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD) {
  IRETCOD = 0;
  std::size_t kl = KEY.size();
  while (kl > 1 && KEY[kl - 1] == ' ') --kl;
  const std::string_view key = KEY.substr(0, kl);
  // The directory is held in full: one cut to its field would name another folder.
  std::string dir;
  if (!dos::menu_ini_value(key, dir)) dir.clear();
  // The whole name is kept, however long the directory and the name together.
  if (FILNAME.find('\\') == std::string::npos && !dir.empty())
    FILNAME = dir + std::string(fld::rtrim(FILNAME));

  char message[61];
  std::snprintf(message, sizeof message, "%-60s", "FILE :\"                            \" NOT FOUND !");
  int16_t m = 60;
  PROMPGET(message, m);
  const std::string shown = fld::fmt_a(FILNAME, 25);
  for (std::size_t i = 0; i < 25; ++i) message[10 + i] = shown[i];
  const std::string_view name = fld::rtrim(FILNAME);
  bool good = true;
  if (ONU == 'O') {
    good = dos::readable_file(name);
  } else if (ONU == 'N' || ONU == 'U') {
    // Only a regular file (or none yet) is opened: a pipe nobody reads would hold the program up.
    if (!dos::exists(name) || dos::readable_file(name)) {
      std::FILE* f = std::fopen(dos::host_path(name).c_str(), "ab");
      good = f != nullptr;
      if (f) std::fclose(f);
    } else {
      good = false;
    }
  } else {
    return;
  }
  if (good) return;
  IRETCOD = -1;
  if (ONU != 'O' && fld::rtrim(KEY) == "PRINT") {
    con::write(" " + std::string(message, 60));
  } else if (IOPT != -1) {
    int16_t status = 0;
    ERRMSG(std::string_view(message, 60), status);
  }
}

namespace {
// A typed name: blank ends the program; without a full stop the extension is added.
bool ask_name(std::string_view prompt, std::string_view ext, std::string_view key, std::string& name) {
  WRITEC(fld::pad(prompt, 40));
  name = std::string(fld::rtrim(con::read_line(60)));
  while (!name.empty() && name.front() == ' ') name.erase(name.begin());
  if (name.empty()) return false;
  name = dos::with_extension(name, ext);
  int16_t status = 0;
  GETFILEINI('X', key, name, -1, status);
  return true;
}

void end_program() {
  QCLEAR(0, 7);
  NCEND();
}
}  // namespace

int DXFOUT() {
  NCINIT();
  dxf::degree_factor();
  int16_t status = 0;
  LOADPROMPT(status);
  QSMODE(scr::MODE_TEXT);
  QCLEAR(0, 7);
  std::string dgn_name, dxf_name;
  if (!ask_name("ENTER NAME OF TARNIS (.DGN) DRAWING :", ".DGN", "DRAW", dgn_name) ||
      !ask_name("ENTER NAME OF AUTOCAD (.DXF) DRAWING :", ".DXF", "ACAD", dxf_name)) {
    end_program();
    return 0;
  }
  // The DXF file is written whole or not at all: a reader given half a file would load half a
  // part without a word. A DXF name that leads to the drawing itself is refused rather than
  // the drawing replaced by its export.
  std::vector<uint8_t> bytes;
  dgn::Image img;
  std::vector<std::string> lines;
  const bool read = !dos::is_directory(dgn_name) && dos::read_file(dgn_name, bytes);
  // A drawing that ends inside its header or counts is an empty drawing, as the other readers
  // of the drawing file take it: its DXF file is whole, with no entities.
  const bool good = read && dgn::read_binary(bytes.data(), bytes.size(), img) != dgn::Read::error &&
                    dxf::drawing_lines(img, lines) && !dos::is_directory(dxf_name) &&
                    !dgn::same_file(dgn_name, dxf_name) && dos::write_lines(dxf_name, lines);
  if (good) {
    QCMOV(0, 20);
    WRITEC(fld::pad("FINISHED !", 40));
  } else {
    WRITEC(fld::pad("ERROR ENCOUNTERED READING THIS FILE, CAN NOT CONTINUE", 60));
    // The message stays until a key shows it has been read; the screen is cleared after it.
    int16_t flag = 0, key = 0;
    QINKEY(flag, key);
  }
  end_program();
  return good ? 0 : 1;
}
