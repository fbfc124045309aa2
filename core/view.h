// The view: the view before the last change, the view arithmetic shared by the cursor and the
// zoom menu (world and cursor pixels, box fit, view change), the 3-D standard views and the
// extents of the drawing as the view shows them.
#pragma once
#include <cstdint>

#include "core/records.h"

// The view before the last change, kept for the zoom menu's previous view.
struct PrevViewRec {
  float XPREV = 0.0f;
  float YPREV = 0.0f;
  float SCLPREV = 0.0f;
};
extern PrevViewRec PREVVIEW;

// The range of view scales a view may take. Outside it (or not finite) a scale would make the
// pixel factors divide by zero or overflow, and the drawing file could not store it.
constexpr float VIEW_SCALE_MIN = 0.0001f;
constexpr float VIEW_SCALE_MAX = 1000.0f;
bool view_scale_ok(float s);
// The pixel aspect ratio to compute with: CURSTAT.ASPRAT when it is finite and above 0, else
// the standard 1.25.
float view_asprat();

// Width W and height H of the view at scale 1, in drawing units:
// W = IHORRES / PIXPMM, H = IVERRES / PIXPMM * ASPRAT.
void view_size(float& w, float& h);
// Drawing point (view coordinates) of a cursor position within the drawing area, and back.
void view_world(float px, float py, float& x, float& y);
void view_pixel(float x, float y, float& px, float& py);

// The view (X0, Y0, S) that shows the box (xmin, ymin)-(xmax, ymax) centred, at the scale of
// the tighter direction.
void view_fit_box(float xmin, float ymin, float xmax, float ymax, float& x0, float& y0, float& s);
// The view change without the redraw: the current view becomes the previous one and
// (x0, y0, s) the current, with the scale held within VIEW_SCALE_MIN..VIEW_SCALE_MAX. A view
// that is not finite is refused (false) and nothing changes.
bool view_set(float x0, float y0, float s);
// The view of the cursor's '+' and '-': the scale divided by factor (4 or 1/4), centred on
// (x, y). False (nothing changed) when the new scale would leave the allowed range.
bool view_zoom_at(float x, float y, float factor);
// The reduce item: twice the scale, at most VIEW_SCALE_MAX, the centre kept.
void view_reduce(float& x0, float& y0, float& s);

// The 3-D view matrices of the SELECT VIEW menu. Items 1 to 5 are the standard views.
void view_standard(int16_t item, Mat4& m);
// Rotation by angles in degrees about X, then Y, then Z; model (item 6): m := m R, screen
// (item 7): m := R m.
void view_rotate(int16_t item, float ax, float ay, float az, Mat4& m);
// The view whose origin is o, whose X axis points to a and whose X-Y plane holds b. m is left
// unchanged unless the result is ORIENT_DONE: ORIENT_SAME when a and b are one point or one of
// them is o, ORIENT_LINE when the three points lie on one line.
enum : int16_t { ORIENT_DONE = 0, ORIENT_SAME = 1, ORIENT_LINE = 2 };
int16_t view_orient(const float o[3], const float a[3], const float b[3], Mat4& m);

// Extents of all records (IRETCOD 1 on entry: of the selection list) as the view shows them.
// IRETCOD := 0, or -1 when the count is below 1 (the four values are then untouched).
void FITALL(float& XMIN, float& YMIN, float& XMAX, float& YMAX, int16_t& IRETCOD);
