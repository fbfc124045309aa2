// Entity display and the redraw of the graphics screen.
#pragma once
#include <cstdint>

#include "core/records.h"

// Draws one record. mode 0 erases (colour 0), 1 uses the record's colour, 2 the pick colour; any
// other value is the colour itself (a colour plus 128 draws by exclusive-or). Deleted, blanked
// and not-to-be-drawn codes are drawn as their base type: the caller decides.
void DRAWENT(const Eva& eva, int16_t mode);
// Rebuilds the whole graphics screen: view scales and clip window, mode and colours, menu
// separator, axes, grid, 3-D tripod and every visible entity.
void REDRAW(int16_t dummy);
// What the redraw draws last for a subsystem above the core (the milling menus' tool icon and
// lathe tool). One extra at a time; nullptr draws nothing.
using RedrawExtra = void (*)();
void set_redraw_extra(RedrawExtra extra);
// The "ERROR" label with its pointer at a drawing point (duplicate entities met by the chain walk).
void ERRMARK(float X, float Y);
// One arrow of the 3-D tripod: from (x0,y0,z0) to (x1,y1,z1), label at (x2,y2,z2).
void AXARROW(float x0, float y0, float z0, float x1, float y1, float z1, float x2, float y2, float z2,
             char label);

// The drawing colour of a record in a display mode, by the rules of the current screen.
int16_t entity_colour(const Eva& eva, int16_t mode);
// Base type as the display reads it: |nearest integer of field 7|, less 20, then less 10.
int16_t display_type(const Eva& eva);
