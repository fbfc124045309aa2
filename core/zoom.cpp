// The ZOOM menu and the SELECT VIEW menu.
#include "core/zoom.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>

#include "core/cursor.h"
#include "core/display.h"
#include "core/menu.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "core/records.h"
#include "core/view.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {

using Labels = char[10][12];

// A menu block: the title, ten 12-character labels blanked with spaces and filled in list order,
// and ten values that start at zero.
struct Menu {
  std::array<char, 40> title{};
  Labels items{};
  float vals[10] = {};
  Menu(const char* t, std::initializer_list<const char*> labels) {
    fld::set_text(title, t);
    std::memset(items, ' ', sizeof items);
    int k = 0;
    for (const char* l : labels) fld::set_text(items[k++], 12, l);
  }
};

// Packs the text into the 40-character prompt field that GETCURS takes.
std::array<char, 40> prompt(const char* text) {
  std::array<char, 40> p{};
  fld::set_text(p, text);
  return p;
}

// The view change: the view is set and the whole screen rebuilt. A view that is not finite is
// refused with a beep and the screen stays as it is.
void change_view(float x0, float y0, float s) {
  if (!view_set(x0, y0, s)) {
    QBEEP();
    return;
  }
  // A Hercules screen is redrawn in CGA mode; every other configured mode is used as it is.
  QSMODE(CONFIG.ISCRN == scr::MODE_HERC ? scr::MODE_CGA : CONFIG.ISCRN);
  REDRAW(0);
}

// view_fit_box gives the origin and scale for the box, and change_view still refuses them if they
// are not finite.
void fit_box(float xmin, float ymin, float xmax, float ymax) {
  float x0, y0, s;
  view_fit_box(xmin, ymin, xmax, ymax, x0, y0, s);
  change_view(x0, y0, s);
}

// A nonzero status from either corner ends the zoom with that status. The rubber rectangle is
// shown only for the second corner, and it is switched off before the status is checked.
void zoom_window(int16_t& ir) {
  float x1, y1, x2, y2;
  auto p = prompt("ZOOM WINDOW: INDICATE FIRST CORNER");
  GETCURS(p, x1, y1, ir);
  if (ir != 0) return;
  p = prompt("ZOOM WINDOW: INDICATE OPPOSITE CORNER");
  CURMODE.IBOX = BOX_RECT;
  GETCURS(p, x2, y2, ir);
  CURMODE.IBOX = 0;
  if (ir != 0) return;
  const float xmin = std::min(x1, x2), xmax = std::max(x1, x2);
  const float ymin = std::min(y1, y2), ymax = std::max(y1, y2);
  // A window with no width or no height, or with a NaN corner, fails this test. For example,
  // corners (2,3) and (2,8) give a width of 0 and a beep.
  if (!(xmax - xmin > 0.0f) || !(ymax - ymin > 0.0f)) {
    QBEEP();
    return;
  }
  fit_box(xmin, ymin, xmax, ymax);
}

// The scale prompt repeats until the value lies in 0.001..1000. A value out of range beeps and is
// offered again.
void new_scale(int16_t& ir) {
  float w, h;
  view_size(w, h);
  float s = CURSTAT.SCALE;
  for (;;) {
    Menu m("ZOOM: NEW SCALE", {"SCALE    ="});
    m.vals[0] = s;
    MENUCALL(MK_VALUES, 1, m.title.data(), m.items, m.vals, ir);
    if (ir != 0) return;
    s = m.vals[0];
    if (s >= 0.001f && s <= 1000.0f) break;
    QBEEP();
  }
  float xc, yc;
  auto p = prompt("INDICATE CENTER OF NEW VIEW (OR PRESS [)");
  GETCURS(p, xc, yc, ir);
  float x0, y0;
  // The key '[' switches to typing the lower-left corner. Any nonzero status other than '[' leaves
  // without a change.
  if (ir == '[') {
    Menu m("ENTER LOWER LEFT CORNER OF SCREEN", {"X ORIGIN =", "Y ORIGIN ="});
    m.vals[0] = CURSTAT.XORIG;
    m.vals[1] = CURSTAT.YORIG;
    MENUCALL(MK_VALUES, 2, m.title.data(), m.items, m.vals, ir);
    if (ir != 0) return;
    x0 = m.vals[0];
    y0 = m.vals[1];
  } else if (ir == 0) {
    // The origin is the picked centre minus half the view size at the new scale. For example, xc
    // 50, w 10 and s 2 give x0 = 50 - 10 = 40.
    x0 = static_cast<float>(xc - static_cast<double>(w) * s / 2.0);
    y0 = static_cast<float>(yc - static_cast<double>(h) * s / 2.0);
  } else {
    return;
  }
  change_view(x0, y0, s);
}

void view_all(int16_t& ir) {
  float xmin, ymin, xmax, ymax;
  ir = 0;
  FITALL(xmin, ymin, xmax, ymax, ir);
  if (ir != 0) return;
  // Each extent is floored at 0.001, so a single point or an axis-parallel line still gives a box.
  // A twentieth of it is added on each side: extents 0..100 become -5..105.
  const float dx = std::max(xmax - xmin, 0.001f), dy = std::max(ymax - ymin, 0.001f);
  fit_box(xmin - dx / 20.0f, ymin - dy / 20.0f, xmax + dx / 20.0f, ymax + dy / 20.0f);
}

// Re-centres once per indicated point, and leaves only when a point input returns a nonzero
// status.
void shift(int16_t& ir) {
  for (;;) {
    CURMODE.IARROW = ARROW_VIEW;
    float nx, ny;
    auto p = prompt("ZOOM SHIFT: INDICATE NEW CENTER");
    GETCURS(p, nx, ny, ir);
    if (ir != 0) return;
    // The origin moves by the distance from the current centre (the midpoint of XORIG and XUR) to
    // the picked point. For example, XORIG 0, XUR 100 and a pick at 70 give x0 = 0 + 70 - 50 = 20.
    const float x0 =
        static_cast<float>(CURSTAT.XORIG + nx - (static_cast<double>(CURSTAT.XORIG) + CURSTAT.XUR) / 2.0);
    const float y0 =
        static_cast<float>(CURSTAT.YORIG + ny - (static_cast<double>(CURSTAT.YORIG) + CURSTAT.YUR) / 2.0);
    change_view(x0, y0, std::max(CURSTAT.SCALE, 0.001f));
  }
}

void clear_picks() {
  int16_t i = 0;
  PICKLIST(PL_CLEAR, i, 0.0f, 0.0f);
}

// Only in 3-D mode does a new view matrix redraw the screen; otherwise it is just stored.
void redraw_3d() {
  if (CURSTAT.I3DSW == 1) REDRAW(0);
}

// Each point is asked for only while the previous ones returned 0. The pick list is cleared in
// every case, including an abandoned input.
void orient(int16_t& ir) {
  float o[3], a[3], b[3];
  auto p = prompt("PICK NEW ORIGIN");
  GETPNT('F', p, o[0], o[1], o[2], ir);
  if (ir == 0) {
    p = prompt("PICK END OF ENTITY ON NEW +X-AXIS");
    GETPNT('F', p, a[0], a[1], a[2], ir);
  }
  if (ir == 0) {
    p = prompt("PICK END OF ENTITY IN NEW X-Y PLANE");
    GETPNT('F', p, b[0], b[1], b[2], ir);
  }
  if (ir == 0) {
    switch (view_orient(o, a, b, CURSTAT.MAT3D)) {
      case ORIENT_DONE: redraw_3d(); break;
      // An ORIENT_LINE result beeps and leaves the screen as it is.
      case ORIENT_LINE: QBEEP(); break;
      default: break;
    }
  }
  clear_picks();
}

}  // namespace

void SELVIEW(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  for (;;) {
    Menu m("SELECT VIEW", {"1.TOP    XY", "2.FRONT  XZ", "3.SIDE   YZ", "4.DEFAULT", "5.ISO", "6.ROTATE MOD",
                           "7.ROTATE SCR", "8.ORIENT"});
    int16_t ir = 0;
    // Menu codes above 10 leave. Choices 1..8 act, and anything else shows the menu again.
    MENUCALL(MK_CHOOSE, 8, m.title.data(), m.items, m.vals, ir);
    if (ir > 10) {
      IRETCOD = ir;
      return;
    }
    if (ir >= 1 && ir <= 5) {
      view_standard(ir, CURSTAT.MAT3D);
      redraw_3d();
    } else if (ir == 6 || ir == 7) {
      // The item is kept because ir is reused for the status of the angle menu.
      const int16_t item = ir;
      Menu v("ENTER ROTATION ANGLES", {"X-ANGLE =", "Y-ANGLE =", "Z-ANGLE ="});
      MENUCALL(MK_VALSHOWN, 3, v.title.data(), v.items, v.vals, ir);
      // A status of ST_BACK or more leaves SELVIEW. Any other nonzero status shows the view menu
      // again without rotating.
      if (ir >= ST_BACK) {
        IRETCOD = ir;
        return;
      }
      if (ir != 0) continue;
      view_rotate(item, v.vals[0], v.vals[1], v.vals[2], CURSTAT.MAT3D);
      redraw_3d();
    } else if (ir == 8) {
      orient(ir);
      if (ir >= ST_BACK) {
        IRETCOD = ir;
        return;
      }
    }
  }
}

void ZOOMCMD(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  fld::set_text(HELPBLOK.CURSUB, 8, "ZOOM");
  for (;;) {
    // A status above 13 leaves at once, also when it queued choices for the menus above.
    if (IRETCOD > ST_BACK) return;
    int16_t choice = 0;
    char& queued = MENUPATH.MENUKEYS[2];
    // A queued '2'..'6' selects that item directly, while any other queued character selects item
    // 1. Clearing the slot makes each queued choice act only once.
    if (queued != ' ') {
      choice = queued >= '2' && queued <= '6' ? static_cast<int16_t>(queued - '0') : int16_t{1};
      queued = ' ';
    } else {
      Menu m("ZOOM MENU",
             {"1.wINDOW", "2.NEW SCALE", "3.VIEW ALL", "4.SHIFT", "5.PREVIOUS", "6.REDUCE", "7.3-D VIEWS"});
      int16_t kind = MK_CHOOSE, n = 7, ir = 0;
      MENUDSP(kind, n, m.title.data(), m.items, m.vals, ir);
      if (ir > 10) {
        IRETCOD = ir;
        return;
      }
      choice = ir;
    }
    // Each item starts from ST_DONE, so only that item's own status decides whether the loop
    // leaves.
    IRETCOD = ST_DONE;
    switch (choice) {
      case 1: zoom_window(IRETCOD); break;
      case 2: new_scale(IRETCOD); break;
      case 3: view_all(IRETCOD); break;
      case 4: shift(IRETCOD); break;
      // The stored previous view goes through change_view, so a view that is not finite is
      // refused.
      case 5: change_view(PREVVIEW.XPREV, PREVVIEW.YPREV, PREVVIEW.SCLPREV); break;
      case 6: {
        float x0, y0, s;
        view_reduce(x0, y0, s);
        change_view(x0, y0, s);
        break;
      }
      case 7: SELVIEW(IRETCOD); break;
      default: break;  // no such item: the menu again
    }
  }
}
