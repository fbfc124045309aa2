/*
 * Draws chains of lines, or rectangles with optional rounded corners, from points that are
 * sketched, typed or snapped. CONTLIN first reads a start point into the start of a static record,
 * then repeatedly asks for a continue mode and an end point. For lines, the segment is stored and
 * its end becomes the next start. For rectangles, the two points go to rectangle, which stores
 * four sides and, when the radius is positive, four quarter arcs. The record and the corner radius
 * are static, so both outlive a call. Statuses up to ST_BACK step back one menu, and higher ones
 * leave through IRETCOD.
 */
#include "drafting/contlin.h"

#include <algorithm>
#include <cmath>

#include "core/cursor.h"
#include "core/entfields.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/records.h"
#include "core/store.h"
#include "core/cmdmenu.h"
#include "drafting/points.h"
#include "platform/screen.h"

namespace {

using cmdmenu::choose;
using cmdmenu::prompt40;

void clear_picks() { PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f); }

// The current point (the start of rec) becomes the anchor of the rubber band.
void anchor(const Eva& rec) {
  float x = line_x1(rec), y = line_y1(rec), z = line_z1(rec);
  TRNS(x, y, z);
  CURSDAT.XLSTPNT = x;
  CURSDAT.YLSTPNT = y;
}

// A choice among the first n items; false with the menu's result when it is above 10.
bool pick_item(const char* title, const char* const* items, int16_t n, int16_t& choice) {
  // Choices outside 1 to n show the menu again.
  for (;;) {
    choice = choose(MK_CHOOSE, title, items, n);
    if (choice > 10) return false;
    if (choice >= 1 && choice <= n) return true;
  }
}

Eva side(double x1, double y1, double x2, double y2, double z) {
  const float fz = static_cast<float>(z);
  return make_line(static_cast<float>(x1), static_cast<float>(y1), fz, static_cast<float>(x2),
                   static_cast<float>(y2), fz);
}

Eva corner(double cx, double cy, double z, double r, double from_deg) {
  // 4·atan(1) is π, so rad converts degrees to radians; the arc turns through a quarter circle
  // starting at from_deg.
  const double rad = 4.0 * std::atan(1.0) / 180.0;
  Eva e{};
  arc_cx(e) = static_cast<float>(cx), arc_cy(e) = static_cast<float>(cy), arc_cz(e) = static_cast<float>(z);
  arc_radius(e) = static_cast<float>(r);
  arc_start(e) = static_cast<float>(from_deg * rad);
  arc_end(e) = static_cast<float>((from_deg + 90.0) * rad);
  set_type(e, ENT_ARC);
  return e;
}

enum class Rect { again, made, leave };

// The rectangle between the corners held as the start and the end of rec.
Rect rectangle(const Eva& rec, float& radius, int16_t& ret) {
  float x1 = line_x1(rec), y1 = line_y1(rec), z1 = line_z1(rec);
  float x2 = line_x2(rec), y2 = line_y2(rec), z2 = line_z2(rec);
  // Both corners are mapped into view coordinates, and the sides and arcs below are built from
  // those mapped values.
  VIEWFWD(x1, y1, z1);
  VIEWFWD(x2, y2, z2);
  const double w = std::fabs(static_cast<double>(x2) - x1) / 2.0;
  const double h = std::fabs(static_cast<double>(y2) - y1) / 2.0;
  // Corners closer than 0.002 in either direction make no rectangle: the last pick is dropped and
  // the corner is asked for again.
  if (w < 0.001 || h < 0.001) {
    QBEEP();
    PICKLIST(PL_DROPLAST, 0, 0.0f, 0.0f);
    return Rect::again;
  }
  const char* labels[1] = {"RADIUS  ="};
  float v[1] = {radius};
  int16_t st = 0;
  for (;;) {
    st = cmdmenu::ask_values(MK_VALSHOWN, "ENTER CORNER RADIUS", labels, 1, v);
    // A radius past half the shorter side would turn the sides back across the corner arcs,
    // typed or kept from the last rectangle with Esc.
    const double asked = st == ST_BACK ? radius : (st == ST_DONE ? v[0] : 0.0);
    if ((st == ST_DONE || st == ST_BACK) && asked > std::min(w, h)) {
      QBEEP();
      continue;
    }
    break;
  }
  if (st != ST_DONE && st != ST_BACK) {
    clear_picks();
    ret = st;
    return Rect::leave;
  }
  // A typed negative radius becomes 0; after Esc, the radius kept from the last rectangle is
  // reused.
  if (st == 0) radius = v[0] < 0.0f ? 0.0f : v[0];
  const double r = radius;
  const double cx = (static_cast<double>(x1) + x2) / 2.0, cy = (static_cast<double>(y1) + y2) / 2.0;
  const double cz = (static_cast<double>(z1) + z2) / 2.0;
  clear_picks();
  // Example: corners (0,0) and (10,6) with radius 1 give w 5, h 3, centre (5,3), wi 4 and hi 2.
  // The top side then runs from (9,6) to (1,6), and the first arc, centred at (9,5), turns from
  // (10,5) to (9,6). The sides and the arcs both go anticlockwise from the top right.
  const double wi = w - r, hi = h - r;
  ADDENTV(side(cx + wi, cy + hi + r, cx - wi, cy + hi + r, cz));
  ADDENTV(side(cx - wi - r, cy + hi, cx - wi - r, cy - hi, cz));
  ADDENTV(side(cx - wi, cy - hi - r, cx + wi, cy - hi - r, cz));
  ADDENTV(side(cx + wi + r, cy - hi, cx + wi + r, cy + hi, cz));
  // With radius 0 the sides meet at the corners and no arcs are stored.
  if (r > 0.0) {
    ADDENTV(corner(cx + wi, cy + hi, cz, r, 0.0));
    ADDENTV(corner(cx - wi, cy + hi, cz, r, 90.0));
    ADDENTV(corner(cx - wi, cy - hi, cz, r, 180.0));
    ADDENTV(corner(cx + wi, cy - hi, cz, r, 270.0));
  }
  clear_picks();
  return Rect::made;
}

}  // namespace

void CONTLIN(std::string_view MODE, int16_t& IRETCOD) {
  static Eva rec{};
  static float radius = 0.0f;
  // Only the first four characters of MODE are compared, so any mode beginning with RECT draws
  // rectangles.
  const bool rect = MODE.substr(0, 4) == "RECT";
  const bool three_d = CURSTAT.I3DSW == 1;
  IRETCOD = ST_DONE;
  for (;;) {
    char letter = ' ';
    int16_t option = 0;
    {
      const char* items[3] = {"1.SKETCH", "2.COORDINATE", "3.JOIN"};
      // Rectangles offer only the first two start options; the third applies to lines alone.
      if (!pick_item(rect ? "RECTANGLE: FIRST CORNER" : "CONTINUOUS LINES: SELECT START OPTION", items,
                     rect ? 2 : 3, option)) {
        IRETCOD = option;
        return;
      }
    }
    static const char modes[3] = {'S', 'A', 'E'};
    static const char* const line_prompts[3] = {"STRING: INDICATE START LOCATION",
                                                "CONTINUOUS LINES: ENTER START",
                                                "CONTINUOUS LINES: INDICATE END OR POINT"};
    static const char* const rect_prompts[3] = {"RECTANGLE: INDICATE FIRST CORNER",
                                                "RECTANGLE: ENTER FIRST CORNER",
                                                "RECTANGLE: INDICATE FIRST POINT"};
    {
      // The chosen option selects both the GETPNT mode letter and the prompt at the same index.
      auto pr = prompt40((rect ? rect_prompts : line_prompts)[option - 1]);
      int16_t st = 0;
      GETPNT(modes[option - 1], pr, line_x1(rec), line_y1(rec), line_z1(rec), st);
      if (st != 0) {
        clear_picks();
        // A back status returns to the start option; higher statuses leave.
        if (st <= ST_BACK) continue;
        IRETCOD = st;
        return;
      }
    }
    // The segment that a horizontal or vertical one may merge with: its record and start.
    int16_t merge_with = 0;
    float prev[3] = {0.0f, 0.0f, 0.0f};
    bool restart = false;
    // Each turn asks for a continue mode. restart, which is set once a rectangle is made, returns
    // to the start option.
    while (!restart) {
      anchor(rec);
      int16_t mode = 0;
      {
        const char* items[5] = {"1.SKETCH", three_d ? "2.ABS X,Y,Z" : "2.ABS X,Y",
                                three_d ? "3.INC X,Y,Z" : "3.INC X,Y", "4.JOIN", "5.SKETCH H/V"};
        // Rectangles offer only the first three modes, so join and H/V sketch apply to lines
        // alone.
        if (!pick_item(
                rect ? "RECTANGLE: DIAGONAL OPPOSITE CORNER" : "CONTINUOUS LINES: SELECT CONTINUE MODE",
                items, rect ? 3 : 5, mode)) {
          clear_picks();
          // Backing out of the continue-mode choice returns to the start option.
          if (mode <= ST_BACK) break;
          IRETCOD = mode;
          return;
        }
      }
      for (;;) {
        int16_t st = 0;
        float x = 0, y = 0, z = 0;
        bool merge = false;
        if (mode == 1) {
          // IBOX sets the shape of the rubber band drawn during the sketch pick.
          CURMODE.IBOX = rect ? BOX_RECT : BOX_LINE;
          auto pr =
              prompt40(rect ? "RECTANGLE: INDICATE OPPOSITE CORNER" : "CONTINUOUS LINES: INDICATE LOCATION");
          GETPNT('S', pr, x, y, z, st);
          // Every mode except H/V clears letter, so a later H/V segment never merges across a
          // segment made another way.
          letter = ' ';
        } else if (mode == 2) {
          auto pr = prompt40(rect ? "RECTANGLE: ENTER OPPOSITE CORNER" : "CONTINUOUS LINES: ABSOLUTE MODE");
          GETPNT('A', pr, x, y, z, st);
          letter = ' ';
          // Typing the current point again ends this mode and returns to the mode choice.
          if (st == 0 && x == line_x1(rec) && y == line_y1(rec) && z == line_z1(rec)) break;
        } else if (mode == 3) {
          auto pr =
              prompt40(rect ? "RECTANGLE: ENTER OPPOSITE CORNER" : "CONTINUOUS LINES: INCREMENTAL MODE");
          GETPNT('I', pr, x, y, z, st);
          // Incremental input is an offset added to the current start.
          x += line_x1(rec), y += line_y1(rec), z += line_z1(rec);
          letter = ' ';
        } else if (mode == 4) {
          CURMODE.IBOX = BOX_LINE;
          auto pr = prompt40("CONTINUOUS LINES: INDICATE END OR POINT");
          GETPNT('E', pr, x, y, z, st);
          letter = ' ';
        } else {
          CURMODE.IBOX = BOX_ORTHO;
          auto pr = prompt40("CONTIN. LINES: INDICATE LOCATION HOR/VER");
          GETPNT('S', pr, x, y, z, st);
          if (st == 0) {
            float cx = line_x1(rec), cy = line_y1(rec), cz = line_z1(rec);
            VIEWFWD(cx, cy, cz);
            float ix = x, iy = y, iz = z;
            VIEWFWD(ix, iy, iz);
            // The move counts as horizontal when its change in view x is larger than its change in
            // view y; the other view coordinate is taken from the current point. z is set to 0 in
            // view space before the point is mapped back. Example: from (0,0), a pick at (5,1)
            // gives H and the end (5,0).
            const char now = std::fabs(ix - cx) > std::fabs(iy - cy) ? 'H' : 'V';
            x = now == 'H' ? ix : cx;
            y = now == 'H' ? cy : iy;
            z = 0.0f;
            VIEWBCK(x, y, z);
            // Two H, or two V, in a row merge: the stored segment is stretched to the new end
            // instead of a new one being added. Example: after (0,0) to (5,0), a pick near (9,-1)
            // replaces that line with (0,0) to (9,0).
            merge = letter == now;
            letter = now;
          }
        }
        if (st != 0) {
          // A back status returns to the mode choice.
          if (st <= ST_BACK) break;
          IRETCOD = st;
          return;
        }
        line_x2(rec) = x, line_y2(rec) = y, line_z2(rec) = z;
        if (rect) {
          // Both again and made leave this loop. After again, the continue mode is asked once more
          // from the same first corner; after made, the command starts over at the first-corner
          // choice.
          const Rect r = rectangle(rec, radius, IRETCOD);
          if (r == Rect::leave) return;
          if (r == Rect::made) restart = true;
          break;
        }
        clear_picks();
        set_type(rec, ENT_LINE);
        // Only a segment this string stored may be lengthened: a refused one left nothing to
        // merge with, and record NUMENT may then be another entity.
        if (merge && merge_with != 0 && merge_with == ENTDAT.NUMENT) {
          Eva line{};
          GETENT(merge_with, line);
          // The merged line starts where the first segment of the run started, because prev is
          // kept unchanged across merges.
          line_x1(line) = prev[0], line_y1(line) = prev[1], line_z1(line) = prev[2];
          line_x2(line) = x, line_y2(line) = y, line_z2(line) = z;
          REPLENT(merge_with, line);
        } else if (cmdmenu::append_fresh(rec)) {
          // A freshly stored segment becomes the one that a following same-direction segment may
          // merge with.
          merge_with = ENTDAT.NUMENT;
          prev[0] = line_x1(rec), prev[1] = line_y1(rec), prev[2] = line_z1(rec);
        } else {
          merge_with = 0;
        }
        // The end becomes the next start and the new anchor of the rubber band.
        line_x1(rec) = x, line_y1(rec) = y, line_z1(rec) = z;
        anchor(rec);
      }
    }
  }
}
