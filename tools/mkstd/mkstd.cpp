// Writes the standard drawings STD1.DGN to STD8.DGN that the custom functions merge: borders, a
// title block and common hole and slot shapes, in millimetres, all in the XY plane on layer 1;
// and the lathe tool library TURNTOOL.DGN. Each file's view shows the whole drawing on a
// millimetre screen when it opens an empty drawing.
// Usage: mkstd OUTDIR (run by tools/mkstd/mkstd.sh).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {

constexpr float kSolid = 1.0f, kDashed = 2.0f;
constexpr float kColour = 7.0f, kCentreColour = 3.0f;
const double kPi = 3.14159265358979323846;

struct Drawing {
  dgn::Image img;

  Eva base(float type, float style, float colour) {
    Eva e{};
    type_code(e) = type;
    layer_no(e) = 1.0f;
    line_style(e) = style;  // a text's character size shares the field
    colour_no(e) = colour;
    return e;
  }
  void point(float x, float y) {
    Eva e = base(1, kSolid, kColour);
    point_x(e) = x, point_y(e) = y;
    img.records.push_back(e);
  }
  void line(float x1, float y1, float x2, float y2, float style = kSolid, float colour = kColour) {
    Eva e = base(2, style, colour);
    line_x1(e) = x1, line_y1(e) = y1, line_x2(e) = x2, line_y2(e) = y2;
    img.records.push_back(e);
  }
  // Angles in degrees, counter-clockwise from start to end.
  void arc(float cx, float cy, float r, double a1, double a2, float style = kSolid) {
    Eva e = base(3, style, kColour);
    arc_cx(e) = cx, arc_cy(e) = cy, arc_radius(e) = r;
    float s = static_cast<float>(a1 * kPi / 180.0), t = static_cast<float>(a2 * kPi / 180.0);
    PCRTANG(2, s, t);  // stored as every arc is: both in 0 to 2 pi, end above start
    arc_start(e) = s;
    arc_end(e) = t;
    img.records.push_back(e);
  }
  void circle(float cx, float cy, float r, float style = kSolid) { arc(cx, cy, r, 0.0, 360.0, style); }
  void rect(float x1, float y1, float x2, float y2) {
    line(x1, y1, x2, y1);
    line(x2, y1, x2, y2);
    line(x2, y2, x1, y2);
    line(x1, y2, x1, y1);
  }
  // A text of the given character height whose baseline starts at (x, y); the record holds the
  // centre of the baseline and the size (a tenth of the height), as the font draws them.
  void label(const std::string& s, float x, float y, float height) {
    text(s, x + 0.4f * height * static_cast<float>(s.size()), y, height / 10.0f);
  }
  // A text centred on (x, y).
  void text(const std::string& s, float x, float y, float size) {
    dgn::Text40 t{};
    fld::set_text(t, s);
    img.texts.push_back(t);
    Eva e = base(7, size, kColour);
    text_index(e) = static_cast<float>(img.texts.size());
    text_x(e) = x, text_y(e) = y;
    img.records.push_back(e);
  }
  // Dashed centre lines through (cx, cy), reaching `half` to each side.
  void centre(float cx, float cy, float half) {
    line(cx - half, cy, cx + half, cy, kDashed, kCentreColour);
    line(cx, cy - half, cx, cy + half, kDashed, kCentreColour);
  }
  void view(float x, float y, float scale) { img.xorig = x, img.yorig = y, img.scale = scale; }
};

// A sheet border with a 10 mm frame and a 5 mm strip for the zone marks.
Drawing border(float w, float h) {
  Drawing d;
  d.rect(0, 0, w, h);
  d.rect(10, 10, w - 10, h - 10);
  const float mid_x = w / 2, mid_y = h / 2;
  d.line(mid_x, 0, mid_x, 10);
  d.line(mid_x, h - 10, mid_x, h);
  d.line(0, mid_y, 10, mid_y);
  d.line(w - 10, mid_y, w, mid_y);
  d.view(-10, -10, w > 300 ? 2.5f : 1.8f);
  return d;
}

Drawing title_block() {
  Drawing d;
  d.rect(0, 0, 180, 40);
  d.line(0, 20, 180, 20);
  d.line(0, 30, 110, 30);
  d.line(110, 0, 110, 40);
  d.line(145, 0, 145, 20);
  d.line(60, 0, 60, 20);
  d.label("TITLE", 2, 32, 2.5f);
  d.label("DRAWN", 2, 22, 2.5f);
  d.label("MATERIAL", 2, 12, 2.5f);
  d.label("SCALE", 62, 12, 2.5f);
  d.label("DRAWING NO.", 112, 32, 2.5f);
  d.label("DATE", 112, 12, 2.5f);
  d.label("SHEET", 147, 12, 2.5f);
  d.view(-10, -40, 1.1f);
  return d;
}

// Clearance holes for M3 to M12 (medium series) side by side with their centre lines.
Drawing clearance_holes() {
  Drawing d;
  const float dia[5] = {3.4f, 5.5f, 6.6f, 9.0f, 13.5f};
  const char* name[5] = {"M3", "M5", "M6", "M8", "M12"};
  float x = 0;
  for (int i = 0; i < 5; ++i) {
    d.circle(x, 0, dia[i] / 2);
    d.centre(x, 0, dia[i] / 2 + 3);
    d.text(name[i], x, -dia[i] / 2 - 8, 0.25f);
    x += 25;
  }
  d.view(-15, -40, 0.8f);
  return d;
}

// Counterbores for socket head cap screws M6 and M8: hole and counterbore, concentric.
Drawing counterbores() {
  Drawing d;
  d.circle(0, 0, 3.3f);
  d.circle(0, 0, 5.5f);
  d.centre(0, 0, 8.5f);
  d.text("M6", 0, -15, 0.25f);
  d.circle(30, 0, 4.5f);
  d.circle(30, 0, 7.5f);
  d.centre(30, 0, 10.5f);
  d.text("M8", 30, -15, 0.25f);
  d.view(-15, -20, 0.4f);
  return d;
}

// A slot 30 long (centre to centre 22) and 8 wide, centred on the origin, with its centre
// points and a milling start point.
Drawing slot() {
  Drawing d;
  const float half = 11, r = 4;
  d.line(-half, -r, half, -r);
  d.arc(half, 0, r, -90, 90);
  d.line(half, r, -half, r);
  d.arc(-half, 0, r, 90, 270);
  d.point(-half, 0);
  d.point(half, 0);
  d.line(-half - r - 3, 0, half + r + 3, 0, kDashed, kCentreColour);
  d.view(-30, -25, 0.35f);
  return d;
}

// A bolt circle: six holes of 6.6 on a pitch circle of 50, the pitch circle dashed.
Drawing bolt_circle() {
  Drawing d;
  d.circle(0, 0, 25.0f, kDashed);
  for (int i = 0; i < 6; ++i) {
    const double a = i * kPi / 3.0;
    const float x = static_cast<float>(25.0 * std::cos(a)), y = static_cast<float>(25.0 * std::sin(a));
    d.circle(x, y, 3.3f);
    d.point(x, y);
  }
  d.centre(0, 0, 32.0f);
  d.view(-45, -36, 0.5f);
  return d;
}

// A hexagon of 16 across flats (an M10 nut) with its inscribed circle.
Drawing hexagon() {
  Drawing d;
  const double r = 8.0 / std::cos(kPi / 6.0);
  for (int i = 0; i < 6; ++i) {
    const double a1 = kPi / 6.0 + i * kPi / 3.0, a2 = a1 + kPi / 3.0;
    d.line(static_cast<float>(r * std::cos(a1)), static_cast<float>(r * std::sin(a1)),
           static_cast<float>(r * std::cos(a2)), static_cast<float>(r * std::sin(a2)));
  }
  d.circle(0, 0, 8.0f);
  d.circle(0, 0, 5.0f);
  d.centre(0, 0, 12.0f);
  d.view(-22, -18, 0.25f);
  return d;
}

// The lathe tool library: closed tool outlines, each with a point at its reference (the cutting
// tip), side by side. Lathe mode shows the radius upward from the axis, and a part's profile is
// drawn above it: the tools stand there too, beyond the parts, tips 40 above the axis (a
// diameter of 80), so that each one is seen as it cuts. Tools 1 to 5 point down towards the axis
// (their tip is their lowest point, for an outside profile whose levels step down from its top);
// tool 6 points up, away from it, for an inside one whose levels step up.
Drawing turning_tools() {
  Drawing d;
  const float ty = 40.0f;
  // A tip of the given included angle (degrees) with edges of length e, on a holder of width w
  // reaching h above the tip; dir +1 points down, -1 up.
  auto tipped = [&](float x, double angle, float e, float w, float h, float dir) {
    const double half = angle / 2.0 * kPi / 180.0;
    const float ex = static_cast<float>(e * std::sin(half)),
                ey = static_cast<float>(e * std::cos(half)) * dir;
    const float side = std::max(ex, w / 2.0f), top = ty + h * dir;
    d.line(x, ty, x - ex, ty + ey);
    d.line(x - ex, ty + ey, x - side, ty + ey);
    d.line(x - side, ty + ey, x - side, top);
    d.line(x - side, top, x + side, top);
    d.line(x + side, top, x + side, ty + ey);
    d.line(x + side, ty + ey, x + ex, ty + ey);
    d.line(x + ex, ty + ey, x, ty);
    d.point(x, ty);
  };
  tipped(0, 80, 6, 10, 30, 1);
  d.text("T1 80 DEG", 0, ty - 6, 0.25f);
  tipped(30, 55, 7, 10, 30, 1);
  d.text("T2 55 DEG", 30, ty - 6, 0.25f);
  tipped(60, 35, 9, 8, 30, 1);
  d.text("T3 35 DEG", 60, ty - 6, 0.25f);
  d.circle(90, ty + 4, 4);
  d.point(90, ty);
  d.text("T4 R4", 90, ty - 6, 0.25f);
  d.line(118.5f, ty, 121.5f, ty);
  d.line(121.5f, ty, 121.5f, ty + 20);
  d.line(121.5f, ty + 20, 118.5f, ty + 20);
  d.line(118.5f, ty + 20, 118.5f, ty);
  d.point(118.5f, ty);
  d.text("T5 GROOVE 3", 120, ty - 6, 0.25f);
  tipped(150, 55, 7, 8, 25, -1);
  d.text("T6 BORING 55", 150, ty + 6, 0.25f);
  // The axis along the bottom of the screen, the tools above it.
  d.view(-20, -10, 1.2f);
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkstd OUTDIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  Drawing set[9] = {border(297, 210), border(420, 297), title_block(), clearance_holes(), counterbores(),
                    slot(),           bolt_circle(),    hexagon(),     turning_tools()};
  int failed = 0;
  for (int i = 0; i < 9; ++i) {
    dgn::Image& img = set[i].img;
    img.icurlay = 1;
    img.icurfnt = 1;
    img.imminch = 0;
    img.has_header = true;
    img.has_version = true;
    img.version = dgn::VERSION;
    img.has_trailer = true;
    img.i3dsw = 0;
    img.mat3d = Mat4{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> bytes = dgn::write_binary(img);
    const std::string path = dir + (i < 8 ? "/STD" + std::to_string(i + 1) + ".DGN" : "/TURNTOOL.DGN");
    if (!dos::write_file(path, bytes)) {
      std::fprintf(stderr, "mkstd: cannot write %s\n", path.c_str());
      ++failed;
    }
  }
  return failed ? 1 : 0;
}
