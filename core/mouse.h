// Keyboard, mouse and tablet input as one stream of events for the menus, the cursor and the
// text editors.
#pragma once
#include <cstdint>

// One event from the keyboard or the mouse; waits until there is one.
//   IE       1 for a plain key or a mouse button, 0 for an extended key (scan code in IBUTKEY)
//   IBUTKEY  character code, scan code, button-state bits (1 left, 2 right, 4 middle), or 0
//            for a motion
//   DX, DY   motion in tenths of mouse counts, DY positive upward
//   IRETCOD  in: -1 suppresses the quick-key hook; out: 0
void MOUSKEY(int16_t& IE, int16_t& IBUTKEY, float& DX, float& DY, int16_t& IRETCOD);

// The poll behind MOUSKEY: a key word (character in the low byte, or 0 and the scan code in the
// high byte), the press count of the first button that has one, and the motion counters.
void MSCOM(int16_t& KEY, int16_t& NPRESS, int16_t& MX, int16_t& MY);

// Quick-key hook: sets IRETCOD to 0 and does nothing else.
void QUICKEYS(int16_t IK, int16_t& IRETCOD);
